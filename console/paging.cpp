// The pauses of screen output: "--More--", the end of a report, and "What?".
#include "console/paging.h"

#include "console/input.h"
#include "console/screen.h"
#include "platform/dos/conio.h"
#include "console/onbreak.h"

void morewait()
{
    putmsg("--More--", 1);
    synccur(1);
    // The whole key is taken, so an extended key leaves no scan code behind
    // to be read as the answer to the next pause.
    if (getxkey() == ctl('C')) cbrk.aborted = 1;
    cls(1);
}

void mainwait()
{
    putmsg("Hit any key for main menu...", 1);
    synccur(1);
    getxkey();
}

void what()
{
    dos_kbflush();
    hitkey("What?", hk_plain);
}
