// Catalogue maintenance: rmdisk compacts all three tables in one pass each
// and renumbers the stored indices; renaming keeps disk names unique.
#include "catalog/maint.h"

#include <cstring>

#include "catalog/catalog.h"
#include "console/input.h"
#include "console/screen.h"
#include "platform/dos/dosdisk.h"
#include "console/readychk.h"
#include "platform/sys/heap.h"
#include "console/paging.h"

void padname(char out[12], const char *name)
{
    size_t n = strnlen(name, 11);
    memcpy(out, name, n);
    memset(out + n, ' ', 11 - n);
    out[11] = '\0';
}

int finddisk(const char *name)
{
    for (unsigned k = 0; k < cat.nv; k++)
        if (strcmp(cat.disktab[k].name, name) == 0) return static_cast<int>(k);
    return -1;
}

// Drops the file records of disk k; later disks' indices and their members'
// archive links move down. Disk k's records precede every later disk's, so
// r is exactly the shift of any later archive record.
static void dropfiles(unsigned k)
{
    unsigned r = 0;
    for (unsigned i = 0; i < cat.nf; i++) {
        filerec &f = cat.filetab[i - r];
        f = cat.filetab[i];
        unsigned d = f.disk & ~unsigned(arcmember);
        if (d > k) {
            f.disk = static_cast<uint16_t>(f.disk - 1);
            if (f.disk & arcmember) f.sub = static_cast<uint16_t>(f.sub - r);
        } else if (d == k) {
            zfree(f.comment);
            zfree(f.category);
            r++;
        }
    }
    for (unsigned i = cat.nf - r; i < cat.nf; i++)
        cat.filetab[i] = filerec{}; // the moved-away copies own nothing
    cat.nf = static_cast<uint16_t>(cat.nf - r);
}

// Drops the subdirectory entries of disk k (entry 0 is shared and stays);
// they form one block, and every later entry and the non-member records
// pointing at them move down by its length.
static void dropsubdirs(unsigned k)
{
    unsigned q = 0, first = 0;
    for (unsigned j = 1; j < cat.ns; j++) {
        cat.subdisk[j - q] = cat.subdisk[j];
        cat.subpath[j - q] = cat.subpath[j];
        unsigned o = cat.subdisk[j];
        if (o == k) {
            zfree(cat.subpath[j]);
            if (q++ == 0) first = j;
        } else if (o > k) {
            cat.subdisk[j - q]--;
        }
    }
    if (q == 0) return;
    for (unsigned i = 0; i < cat.nf; i++) {
        filerec &f = cat.filetab[i];
        if (!(f.disk & arcmember) && f.sub >= first) f.sub = static_cast<uint16_t>(f.sub - q);
    }
    for (unsigned j = cat.ns - q; j < cat.ns; j++)
        cat.subpath[j] = nullptr;
    cat.ns = static_cast<uint16_t>(cat.ns - q);
}

int rmdisk(const char *name, const char *word)
{
    int found = finddisk(name);
    if (found < 0) return 1;
    auto k = static_cast<unsigned>(found);
    putmsg("Volume ", 1);
    putfield(12, cat.disktab[k].name, 1);
    putline(word, 1);
    cat.nv--;
    memmove(&cat.disktab[k], &cat.disktab[k + 1], (cat.nv - k) * sizeof(diskrec));
    dropfiles(k);
    dropsubdirs(k);
    cat.dirty = 1;
    return 0;
}

int renamedisk(int i, const char *newname)
{
    if (finddisk(newname) >= 0) {
        hitkey("That name already exists in the database", hk_nobell | hk_nowait);
        return 1;
    }
    memcpy(cat.disktab[i].name, newname, 12);
    putmsg("Name changed to ", 1);
    putmsg(newname, 1);
    putmsg(" in database.\n", 1);
    cat.dirty = 1;
    return 0;
}

// Reads a disk name for the rename dialogue, padded into out. Returns 0, or
// 1 when the input was empty or abandoned.
static int readdiskname(char out[12], int upcase)
{
    char *typed = getname(12, upcase);
    if (!typed) return 1;
    padname(out, typed);
    zfree(typed);
    return 0;
}

void renamecmd(int upcase)
{
    char oldname[12], newname[12];
    putmsg("\nEnter old disk name: \n", 1);
    if (readdiskname(oldname, upcase)) return;
    int i = finddisk(oldname);
    if (i < 0) {
        hitkey("Not found in database", hk_nobell | hk_nowait);
        return;
    }
    putmsg("Enter new disk name: ", 1);
    if (readdiskname(newname, upcase)) return;
    renamedisk(i, newname);
}
