// Leaving the program: the quit dialogues and the exit itself.
#include "catalog/catalog.h"
#include "config/config.h"
#include "console/input.h"
#include "console/screen.h"
#include "main/program.h"
#include "main/menu.h"
#include "platform/sys/pc.h"
#include "console/conmode.h"

void leave(int status)
{
    rawmode(2);
    conset.scrmode = 0;
    setcolors(1);
    cls(1);
    pc_exit(status);
}

// Q asks first; ^Q (quick) asks only when unsaved disks are in core.
void quitcmd(int quick)
{
    int unsaved = cat.dirty == 1 && cat.nv > 0;
    if (quick && !unsaved) leave(0);
    if (unsaved)
        hitkey("Warning: in core data has not been saved to disk\n", hk_nobell | hk_nowait);
    hitkey("\nReturn to DOS (Y/N)? ", hk_nobell | hk_nowait);
    if (yesno(unsaved ? 0 : 1) == 1) leave(0);
}
