// The add-disks command: one disk after another from the two indexing drives,
// each entered as a disk record, its ID record and its scanned tree, with
// replacement of a disk already catalogued under the same name.
#include "index/diskadd.h"

#include <cstdio>
#include <cstring>

#include "catalog/catalog.h"
#include "catalog/maint.h"
#include "config/config.h"
#include "console/input.h"
#include "console/screen.h"
#include "index/disktake.h"
#include "index/label.h"
#include "index/limits.h"
#include "console/readychk.h"
#include "index/scan.h"
#include "platform/dos/dosdisk.h"
#include "platform/sys/heap.h"
#include "catalog/wildmatch.h"
#include "console/sysinfo.h"
#include "console/onbreak.h"
#include "console/msgbuf.h"

namespace
{

// What one pass of the loop decided.
enum class step { next, again, done };

// The volume name of the disk being read and how it was obtained.
struct volname {
    char name[12] = {};
    int option = ' '; // the key chosen at the no-label menu, blank when labelled
};

const char *root()
{
    return cfg.idxroot[scan.curdrive];
}
const char *spec()
{
    return cfg.idxspec[scan.curdrive];
}

int askspace()
{
    putmsg("\nHit SPACE bar to read next disk from drive ", 1);
    putch(root()[0], 1);
    putmsg(", any other key if done: ", 1);
    return getkey() == ' ';
}

// The no-label menu. Fills v.name, or says what to do instead.
step nolabel(volname &v)
{
    putmsg("No volume name found, enter\n    \fL\t - to write a label on the disk in drive ", 1);
    putch(root()[0], 1);
    putmsg("\n    \fE\t - to enter a name to use without writing on disk", 1);
    newline(1);
    putmsg("    \fD\t - to list directory\n    \fENTER\t - to skip", 1);
    newline(1);
    putmsg("Enter option L,E,D,ENTER: ", 1);
    v.option = getkey();
    char *typed = nullptr;
    if (v.option == 'L') {
        typed = setlabel(root());
        if (!typed) return step::done;
    } else if (v.option == 'E') {
        putmsg("Enter name for this disk: ", 1);
        typed = getname(12, 1);
        if (!typed) return escaped ? step::done : step::again;
    } else if (v.option == 'D' || v.option == ctl('D')) {
        zorvfl(root(), 1);
        return step::again;
    } else {
        return step::done;
    }
    padname(v.name, typed);
    zfree(typed);
    return step::next;
}

// Index of the catalogued disk of the same name the user wants replaced, -1
// for none, -2 when the user declined (the command ends).
int duplicate(const char *name)
{
    int k = finddisk(name);
    if (k < 0) return -1;
    putmsg("This volume is already in the database, replace it (Y/N)? ", 1);
    return yesno(1) ? k : -2;
}

// Reads and enters one disk, or in display mode lists it.
step onedisk(int dummy, int display)
{
    if (catfull() || (!display && !askspace())) return step::done;
    dos_diskreset();
    if (readychk(root())) return step::done;
    dosfree f = dos_getfree(root()[0] & 0x1F);
    if (f.ax == 0xFFFF) {
        snprintf(msgbuf, msgbufsize, "Invalid indexing drive mode letter %c:", root()[0]);
        hitkey(msgbuf, hk_plain);
        return step::done;
    }
    volname v;
    newline(1);
    scan.linecount = 1;
    char *label = FILEDIRX(spec(), fa_label, display);
    if (display) {
        cbrk.aborted = 0;
        zorvfl(root(), 1);
        return step::done;
    }
    if (label) {
        padname(v.name, label);
        zfree(label);
    } else if (step s = nolabel(v); s != step::next) {
        return s;
    }
    putmsg("Volume name: ", 1);
    putmsg(v.name, 1);
    newline(1);
    int old = duplicate(v.name);
    if (old == -2) return step::done;
    if (takedisk(root(), v.name, f, old, dummy) != taken::entered) return step::done;
    scan.curdrive = 1 - scan.curdrive;
    if (v.option == 'E') putline("Name used but not written to disk", 1);
    corewarning();
    return step::next;
}

} // namespace

void diskadd(int dummy, int display)
{
    if (dummy)
        hitkey("Making dummy entries into database (file names not entered)",
               hk_nobell | hk_nowait);
    scan.curdrive = 0;
    while (onedisk(dummy, display) != step::done) {
    }
}
