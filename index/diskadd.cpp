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

// Returns 1 (after the message) when the catalogue has no room for a disk.
int full()
{
    if (cat.nf >= cat.maxfiles)
        snprintf(msgbuf, msgbufsize, "Reached limit of %d files", cat.maxfiles);
    else if (cat.nv >= cat.maxdisks)
        snprintf(msgbuf, msgbufsize, "Reached limit of %d disks", cat.maxdisks);
    else
        return 0;
    hitkey(msgbuf, hk_plain);
    return 1;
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

uint16_t packtoday()
{
    return static_cast<uint16_t>((sys.today.year - 1980) << 9 | sys.today.month << 5 |
                                 sys.today.day);
}

// Makes the disk record at nv and the disk's ID record.
void newdisk(const char *name, const dosfree &f)
{
    diskrec &d = cat.disktab[cat.nv];
    d = diskrec{};
    memcpy(d.name, name, 12);
    scan.cursub = 0;
    d.indexed = packtoday();
    uint32_t cluster = static_cast<uint32_t>(f.ax) * f.cx;
    d.total = static_cast<uint32_t>(f.dx) * cluster;
    d.free = static_cast<uint32_t>(f.bx) * cluster;
    filerec &id = cat.filetab[cat.nf];
    id = filerec{};
    strcpy(id.ext, "ID");
    id.disk = cat.nv;
    takefile();
}

// Sets the new disk's counts from the records and entries actually entered:
// its file records but the subdirectories' ID records, and its subdirectory
// entries (an entry whose ID record was withdrawn at the limit counts too).
void countdisk(uint16_t firstnf, uint16_t firstns, uint16_t dirids)
{
    diskrec &d = cat.disktab[cat.nv];
    d.files = static_cast<uint16_t>(cat.nf - firstnf - dirids);
    d.subdirs = static_cast<uint16_t>(cat.ns - firstns);
}

// Scans the new disk's tree and sets its counts and its bootable flag, from
// what the walk noted of the records it took.
void scandisk(uint16_t firstnf, uint16_t firstns)
{
    cbrk.aborted = 0;
    scan.dirids = 0;
    scan.command = false;
    zorvfl(root(), 0);
    countdisk(firstnf, firstns, scan.dirids);
    cat.disktab[cat.nv].bootable = scan.command ? 'Y' : 'N';
}

// Takes the reading of the disk at nv out again: its records from firstnf,
// its subdirectory entries from firstns and its disk record.
void withdraw(uint16_t firstnf, uint16_t firstns)
{
    for (unsigned i = firstnf; i < cat.nf; i++) {
        zfree(cat.filetab[i].comment);
        zfree(cat.filetab[i].category);
        cat.filetab[i] = filerec{};
    }
    for (unsigned i = firstns; i < cat.ns; i++) {
        zfree(cat.subpath[i]);
        cat.subpath[i] = nullptr;
        cat.subdisk[i] = 0;
    }
    cat.nf = firstnf;
    cat.ns = firstns;
    cat.disktab[cat.nv] = diskrec{};
}

// A replacement whose new reading met a limit would lose part of the disk:
// the old disk stays as it was and the new reading is withdrawn.
void notreplaced(const char *name, uint16_t firstnf, uint16_t firstns)
{
    withdraw(firstnf, firstns);
    snprintf(msgbuf, msgbufsize, "Volume %s not replaced, database full", name);
    hitkey(msgbuf, hk_plain);
}

// Replaces disk old by the one just entered. Returns 1 when the command must end.
int replace(int old, uint16_t firstnf)
{
    if (carryover(static_cast<unsigned>(old), firstnf)) return 1;
    char name[12];
    memcpy(name, cat.disktab[old].name, 12);
    if (rmdisk(name, "replaced"))
        hitkey("Internal error, unable to remove old disk from database", hk_plain);
    return 0;
}

// Reads and enters one disk, or in display mode lists it.
step onedisk(int dummy, int display)
{
    if (full() || (!display && !askspace())) return step::done;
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
    uint16_t firstnf = cat.nf, firstns = cat.ns;
    int old = duplicate(v.name);
    if (old == -2) return step::done;
    limithits = 0;
    newdisk(v.name, f);
    if (dummy) {
        countdisk(firstnf, firstns, 0);
        cat.disktab[cat.nv].bootable = '?';
    } else {
        scandisk(firstnf, firstns);
    }
    if (old >= 0 && limithits) {
        notreplaced(v.name, firstnf, firstns);
        return step::done;
    }
    cat.nv++;
    // The new disk is part of the catalogue now, even when the replacement
    // below fails halfway: the database file no longer matches it.
    cat.dirty = 1;
    if (old >= 0 && replace(old, firstnf)) return step::done;
    scan.curdrive = 1 - scan.curdrive;
    if (v.option == 'E') putline("Name used but not written to disk", 1);
    if (coreleft() < 4096) {
        snprintf(msgbuf, msgbufsize, "Warning, only %lu bytes of core left",
                 static_cast<unsigned long>(coreleft()));
        hitkey(msgbuf, hk_nobell | hk_nowait);
    }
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
