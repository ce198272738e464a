// The reports of the main menu: the six file listings and the volume listing.
#pragma once

// F 0, ^F 1, P 2, B 3, U 4, ^U 5.
void listfiles(int kind);

// V (quick 0) and ^V (quick not 0).
void vollist(int quick);

// The page heading of the volume listing; nothing without headers.
void volhdr(int toscreen);
