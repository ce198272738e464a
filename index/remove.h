// The R command.
#pragma once

// The R dialogue: remove disks read from the first indexing drive or named
// by hand, until the user leaves it.
void removecmd();
