// The reports of the main menu: the six file listings and the volume listing.
#pragma once
#include <cstdint>

// The kinds of file report: F, ^F, P, B, U and ^U of the main menu.
enum listkind : int {
    k_find = 0,      // find a file (always to the screen)
    k_quickfind = 1, // quick find (always to the screen)
    k_print = 2,     // print and sort
    k_backups = 3,   // files without current backups
    k_dups = 4,      // duplicate files
    k_uniques = 5,   // unique files
};
void listfiles(int kind);

// V (quick 0) and ^V (quick not 0).
void vollist(int quick);

// The page heading of the volume listing; nothing without headers.
void volhdr(int toscreen);

// One entry of a file listing: the line of file e of cat built, placed (page
// break included) and written with its comment and category, the line ended.
// Returns 1 when the stream failed.
int listentry(uint16_t e, int toscreen);

// listentry for an entry whose line is already in msgbuf (buildlinein's
// line, then linekept).
int listentrybuilt(uint16_t e, int toscreen);

// The empty lines between groups of the first sort key (lst.blanks of
// them, not past the page's end).
void listblanks(int toscreen);
