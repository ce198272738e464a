// The main menu loop: draws the menu, reads one key and runs its command.
#include <cstdio>

#include "catalog/catalog.h"
#include "config/config.h"
#include "console/input.h"
#include "console/screen.h"
#include "main/commands.h"
#include "main/menu.h"
#include "platform/sys/heap.h"
#include "console/paging.h"
#include "console/conmode.h"
#include "console/onbreak.h"
#include "console/msgbuf.h"

// Applies the guard; returns 1 when the command must not run.
static int guarded(guard need)
{
    if ((need == guard::disks) && cat.nv == 0) {
        hitkey("No disks in database", hk_nowait);
        return 1;
    }
    if ((need == guard::files && cat.nf == 0) || (need == guard::wsave && cat.nv == 0)) {
        hitkey("No files in database", hk_nowait);
        return 1;
    }
    return 0;
}

static void dofirst(first before)
{
    switch (before) {
    case first::none:
        break;
    case first::newline:
        newline(1);
        break;
    case first::redraw_dos:
        if (conset.scrmode == 0) scr.menushown = 0;
        break;
    }
}

static void doafter(after then, int esc)
{
    switch (then) {
    case after::stay:
        break;
    case after::redraw:
        scr.menushown = 0;
        break;
    case after::redraw_dos:
        if (conset.scrmode == 0) scr.menushown = 0;
        break;
    case after::wait_noexpert:
        if (cfg.expert) break;
        mainwait();
        scr.menushown = 0;
        break;
    case after::redraw_noesc:
        if (!esc) scr.menushown = 0;
        break;
    }
}

// Runs row c: guard, the selection and sort state it sets, what comes first,
// the action, what comes after.
static void runcmd(const cmd_entry *c)
{
    if (guarded(c->need)) return;
    cmd_setstate(c);
    dofirst(c->before);
    doafter(c->then, c->exec(c));
}

// One pass of the loop: menu, prompt, key, command.
static void menupass()
{
    int prow = cfg.expert ? 0 : 11;
    if (scr.menushown == 0) cls(1);
    if (!cfg.expert && scr.menushown == 0) drawmenu();
    if (coreleft() < 4096) {
        snprintf(msgbuf, msgbufsize, "Warning, only %ld bytes of core left",
                 static_cast<long>(coreleft()));
        hitkey(msgbuf, hk_bottom | hk_nobell | hk_nowait);
    }
    if (scr.menushown == 1) {
        curpos(promptlen, prow, 1);
    } else {
        curpos(0, prow, 1);
        putmsg(cmd_prompt, 1);
        scr.menushown = 1;
    }
    spaces(2, 1);
    spaces(-2, 1);
    int key = getkey();
    cbrk.aborted = 0;
    if (scr.belowused == 1) clreos(1);
    scr.belowused = 1;
    const cmd_entry *c = cmd_find(key);
    if (c)
        runcmd(c);
    else
        what();
}

void menuloop()
{
    for (;;)
        menupass();
}
