// The backups report's preparation: the disk to check, the selection sorted
// so that each name's copies on that disk come first, and the backup test.
#include <cstdio>
#include <cstring>

#include "catalog/catalog.h"
#include "console/input.h"
#include "console/screen.h"
#include "platform/sys/heap.h"
#include "report/listprep.h"
#include "report/select.h"
#include "report/sort.h"

// The index of the first disk named name (padded to 11 characters), or -1.
static int finddisk(const char *name)
{
    char padded[12];
    snprintf(padded, sizeof padded, "%-11.11s", name);
    for (uint16_t d = 0; d < cat.nv; d++)
        if (strcmp(cat.disktab[d].name, padded) == 0) return d;
    return -1;
}

// Asks for the disk name; its index, or -1 when the report is to stop.
static int askdisk()
{
    putmsg("Enter name (no wildcards) of disk to check for backups: ", 1);
    char *name = getname(12, 1);
    if (!name) return -1;
    int d = name[0] ? finddisk(name) : -1;
    int empty = name[0] == 0;
    zfree(name);
    if (d < 0 && !empty) {
        newline(1);
        putline("Disk not found in database", 1);
    }
    return d;
}

int bakprep()
{
    int d = askdisk();
    if (d < 0) return 1;
    srt.bakdisk = static_cast<uint16_t>(d);
    if (getsel(0)) return 1;
    static const uint16_t keys[4] = {1, 2, 11, 6};
    static const int16_t dirs[4] = {1, 1, 1, -1};
    setkeys(keys, dirs, 4);
    return getsort(1);
}

static int ondisk(const filerec &f)
{
    return (f.disk & ~arcmember) == srt.bakdisk;
}

int backupfound(const filerec &f, const filerec &g)
{
    if (strcmp(g.name, f.name) != 0 || strcmp(g.ext, f.ext) != 0) return 0;
    return g.date >= f.date;
}

int hasbackup(uint16_t pos)
{
    auto at = [](size_t i) -> const filerec & { return cat.filetab[cat.sellist[i]]; };
    return hasbackupin(pos, cat.nsel, at, [&](size_t i) { return ondisk(at(i)); });
}

int baklisted(uint16_t pos)
{
    const filerec &f = cat.filetab[cat.sellist[pos]];
    return ondisk(f) && f.name[0] != 0 && !hasbackup(pos);
}
