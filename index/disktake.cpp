// One disk taken into the catalogue: disk record, ID record, scanned tree,
// counts and bootable flag, and the replacement of a disk of the same name.
#include "index/disktake.h"

#include <cstdio>
#include <cstring>

#include "catalog/catalog.h"
#include "catalog/maint.h"
#include "console/input.h"
#include "console/msgbuf.h"
#include "console/onbreak.h"
#include "console/sysinfo.h"
#include "index/diskadd.h"
#include "index/limits.h"
#include "index/scan.h"
#include "platform/sys/heap.h"

namespace
{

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
void scandisk(const char *root, uint16_t firstnf, uint16_t firstns)
{
    cbrk.aborted = 0;
    scan.dirids = 0;
    scan.command = false;
    zorvfl(root, 0);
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

} // namespace

int catfull()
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

taken takedisk(const char *root, const char *name, const dosfree &f, int old, int dummy)
{
    uint16_t firstnf = cat.nf, firstns = cat.ns;
    limithits = 0;
    newdisk(name, f);
    if (dummy) {
        countdisk(firstnf, firstns, 0);
        cat.disktab[cat.nv].bootable = '?';
    } else {
        scandisk(root, firstnf, firstns);
    }
    if (old >= 0 && limithits) {
        notreplaced(name, firstnf, firstns);
        return taken::notreplaced;
    }
    cat.nv++;
    // The new disk is part of the catalogue now, even when the replacement
    // below fails halfway: the database file no longer matches it.
    cat.dirty = 1;
    if (old >= 0 && replace(old, firstnf)) return taken::stopped;
    return taken::entered;
}

void corewarning()
{
    if (coreleft() >= 4096) return;
    snprintf(msgbuf, msgbufsize, "Warning, only %lu bytes of core left",
             static_cast<unsigned long>(coreleft()));
    hitkey(msgbuf, hk_nobell | hk_nowait);
}
