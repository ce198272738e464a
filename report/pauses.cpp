// The questions a report asks on the way: "Ready printer" before a printed
// page, and "Abort printing (Y/N)? " after a Ctrl-Break.
#include "report/output.h"

#include "console/input.h"
#include "console/onbreak.h"
#include "console/screen.h"

void readyprt()
{
    hitkey("Ready printer", hk_bottom | hk_nobell);
    cret();
    clreol(1);
}

int abortchk()
{
    if (!cbrk.aborted) return 0;
    putmsg("Abort printing (Y/N)? ", 1);
    if (yesno(-1)) return 1;
    cbrk.aborted = 0;
    return 0;
}
