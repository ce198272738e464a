// Clearing and scrolling: cls, clreol, clreos, clrlines and the direct
// modes' scroll check.
#include <cstdio>

#include "console/direct.h"
#include "console/screen.h"
#include "platform/dos/conio.h"

void cls(int flag)
{
    if (!flag) return;
    scr.belowused = 0;
    scr.menushown = 0;
    scr.vpos = 0;
    if (direct())
        fillcells(0, screencells(), scr.blank);
    else
        dos_strout("\x1b[H\x1b[2J$");
}

void clreol(int flag)
{
    if (!flag) return;
    if (direct()) {
        unsigned at = scr.vpos / 2u;
        fillcells(at, (at / ncols + 1) * ncols, scr.blank);
    } else {
        fputs("\x1b[K", dos_stdout());
    }
}

void clreos(int flag)
{
    if (!flag) return;
    if (direct())
        fillcells(scr.vpos / 2u, screencells(), scr.blank);
    else
        fputs("\x1b[0J", dos_stdout());
}

void clrlines(int top, int bottom)
{
    for (int row = top; row <= bottom; row++) {
        curpos(0, row, 1);
        clreol(1);
    }
    curpos(0, top, 1);
}

void scrollchk(int count)
{
    if (!direct()) return;
    if (scr.vpos / 2u + static_cast<unsigned>(count < 0 ? 0 : count) < screencells()) return;
    scrollrows();
    // A text longer than the whole screen, written from the top row, cannot
    // move further up; vpos stays in the top row then.
    if (scr.vpos >= 2 * ncols) scr.vpos = static_cast<uint16_t>(scr.vpos - 2 * ncols);
    scr.menushown = 0;
}
