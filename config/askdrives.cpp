// The two indexing drives: the I command and the first question of the O dialog.
#include <cstdio>

#include "config/config.h"
#include "console/input.h"
#include "console/screen.h"

// Asks for the first and then the second indexing drive, repeating a question until the key is a
// letter from A to Z, and stores the answer as both a root and a search specification.
void askdrives()
{
    static const char *const which[2] = {"first", "second"};
    for (int d = 0; d < 2; d++) {
        for (;;) {
            putmsg("Enter ", 1);
            putmsg(which[d], 1);
            putmsg(" disk drive to be used for diskette indexing? ", 1);
            int k = getkey();
            if (k >= 'A' && k <= 'Z') {
                snprintf(cfg.idxroot[d], sizeof cfg.idxroot[d], "%c:\\", k);
                snprintf(cfg.idxspec[d], sizeof cfg.idxspec[d], "%s*.*", cfg.idxroot[d]);
                break;
            }
            newline(1);
            putline("Must be a letter", 1);
        }
    }
    newline(1);
    putline("Note: this does not change the logged drive", 1);
    putline("(the drive used for Get/Write if not explicitly specified).", 1);
}
