// Comments and categories of a replaced disk carried over to its new reading:
// a new record inherits them from every old record of the same name in the
// same directory (and archive), or moved in or out of an archive there with
// its size and date unchanged.
#include <cstring>

#include "catalog/catalog.h"
#include "console/input.h"
#include "index/diskadd.h"
#include "platform/heap.h"

static bool ismember(const filerec &f)
{
    return (f.disk & arcmember) != 0;
}

// The path of the directory that holds the record (for a member: its archive's).
static const char *dirof(const filerec &f)
{
    uint16_t sub = ismember(f) ? cat.filetab[f.sub].sub : f.sub;
    return cat.subpath[sub];
}

static bool sameplace(const filerec &a, const filerec &b)
{
    if (strcmp(a.name, b.name) != 0 || strcmp(a.ext, b.ext) != 0) return false;
    if (strcmp(dirof(a), dirof(b)) != 0) return false;
    if (ismember(a) && ismember(b)) {
        const filerec &x = cat.filetab[a.sub], &y = cat.filetab[b.sub];
        return strcmp(x.name, y.name) == 0 && strcmp(x.ext, y.ext) == 0;
    }
    if (ismember(a) != ismember(b)) return a.size == b.size && a.date == b.date;
    return true;
}

// Replaces *to with a copy of from (nothing when from is null). Returns 1
// when the copy could not be allocated.
static int copytext(char **to, const char *from)
{
    if (!from) return 0;
    char *p = zstrdup(from);
    if (!p) return 1;
    zfree(*to);
    *to = p;
    return 0;
}

int carryover(unsigned old, uint16_t firstnew)
{
    for (unsigned i = 0; i < firstnew; i++) {
        const filerec &o = cat.filetab[i];
        if ((o.disk & ~arcmember) != old || (!o.comment && !o.category)) continue;
        for (unsigned j = firstnew; j < cat.nf; j++) {
            filerec &n = cat.filetab[j];
            if (!sameplace(o, n)) continue;
            if (copytext(&n.comment, o.comment) || copytext(&n.category, o.category)) {
                hitkey("Out of core in diskadd, in-core data for this disk garbaged", 0);
                return 1;
            }
        }
    }
    return 0;
}
