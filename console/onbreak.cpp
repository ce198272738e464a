// The Ctrl-Break handler: it only sets the abort flag; scans and listings
// that poll it decide how to stop.
#include "console/onbreak.h"

#include "platform/dos/conio.h"

breakstate cbrk;

void onbreak()
{
    cbrk.aborted = 1;
}

void installbreak()
{
    dos_setbreak(onbreak);
}
