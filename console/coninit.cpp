// The print routines' state and its set-up at start-up.
#include "console/screen.h"
#include "platform/dos/conio.h"

screenstate scr;

void coninit()
{
    scr.outfp = dos_stdout();
}
