// The S command: a secondary command interpreter until the user types EXIT.
#include <cstdio>

#include "config/config.h"
#include "console/input.h"
#include "console/screen.h"
#include "main/menu.h"
#include "platform/dos/conio.h"
#include "platform/sys/shell.h"
#include "console/conmode.h"

void shellcmd()
{
    int mode = conset.scrmode;
    conset.scrmode = 0;
    setcolors(1);
    conset.scrmode = mode;
    cls(1);
    scr.menushown = 0;
    fputs("Loading secondary copy of COMMAND.COM, type EXIT to return to ZORVELIN\n", dos_stdout());
    rawmode(2);
    if (dos_shell() != 0) hitkey("Unable to load COMMAND.COM", hk_bottom | hk_nobell);
    rawmode(1);
}
