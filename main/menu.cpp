// The main menu loop: draws the menu, reads one key and runs its command.
#include <cstdio>

#include "catalog/catalog.h"
#include "config/config.h"
#include "console/input.h"
#include "console/screen.h"
#include "main/commands.h"
#include "main/menu.h"
#include "platform/heap.h"
#include "console/paging.h"
#include "console/conmode.h"
#include "console/onbreak.h"
#include "console/msgbuf.h"

static const char prompt[] = "Enter option A,B,C,D,E,F,G,I,L,N,O,P,Q,R,S,U,V,W,X: ";
constexpr int promptlen = 52;

static void drawmenu()
{
    putmsg("Options: A - \fA\tdd disks (\f^A\t add dummy entries) O - change c\fO\tnfiguration "
           "info\n",
           1);
    putmsg("         B - list files not \fB\tacked up         P - \fP\trint (and sort)\n", 1);
    putmsg("         C - add or modify \fC\tomments for files Q - \fQ\tuit (\f^Q\t quick)\n", 1);
    putmsg("         D - \fD\tisplay statistics (\f^D\t - DIR)    R - \fR\temove disks from "
           "database\n",
           1);
    putmsg("         E - change pr\fE\tdefined categories     S - push to DO\fS\t\n", 1);
    putmsg("         F - \fF\tind a file (\f^F\t quick find)      U - d\fU\tplicate files (\f^U\t "
           "- Unique)\n",
           1);
    putmsg("         G - \fG\tet a database from disk         V - List \fV\tolumes (\f^V\t "
           "quick)\n",
           1);
    putmsg("         I - \fI\tndexing drives (now ", 1);
    putch(cfg.idxroot[0][0], 1);
    putmsg(", ", 1);
    putch(cfg.idxroot[1][0], 1);
    putmsg(")       W - \fW\trite database to disk\n", 1);
    putmsg("         L - \fL\tabel a disk on drive ", 1);
    puthl(cfg.idxroot[0][0]);
    putmsg("          X - toggle e\fX\tpert mode\n", 1);
    putmsg("         N - re\fN\tame a disk (\f^N\t mixed case)\n", 1);
}

static const command *findcmd(int key)
{
    for (const command *c = commands; c->key != 0; c++)
        if (c->key == key) return c;
    return nullptr;
}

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

static void runcmd(const command *c)
{
    if (guarded(c->need)) return;
    int esc = c->run();
    switch (c->then) {
    case after::stay:
        break;
    case after::redraw:
        scr.menushown = 0;
        break;
    case after::redraw_dos:
        if (conset.scrmode == 0) scr.menushown = 0;
        break;
    case after::redraw_noexpert:
        if (!cfg.expert) scr.menushown = 0;
        break;
    case after::redraw_noesc:
        if (!esc) scr.menushown = 0;
        break;
    }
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
        putmsg(prompt, 1);
        scr.menushown = 1;
    }
    spaces(2, 1);
    spaces(-2, 1);
    int key = getkey();
    cbrk.aborted = 0;
    if (scr.belowused == 1) clreos(1);
    scr.belowused = 1;
    const command *c = findcmd(key);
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
