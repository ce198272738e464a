// hitkey: a message in the highlight attribute, with bell, placement and
// key wait as its flags say.
#include "console/input.h"
#include "console/screen.h"
#include "console/conmode.h"

hitkeysink hitkeyto = nullptr;

void hitkey(const char *msg, int flags)
{
    if (hitkeyto) {
        hitkeyto(msg);
        return;
    }
    scr.belowused = 1;
    if (!(flags & hk_nobell)) beep();
    if (flags & hk_bottom)
        curpos(0, conset.rows - 1, 1);
    else if (!(flags & hk_nonl))
        newline(1);
    putmsghl(msg, 1);
    clreol(1);
    if (flags & hk_nowait) return;
    putmsghl(" - hit any key", 1);
    synccur(1);
    getxkey();
}
