// Comments and categories of a replaced disk carried over to its new reading:
// a new record inherits them from every old record of the same name in the
// same directory (and archive), or moved in or out of an archive there with
// its size and date unchanged.
#include <cstring>

#include "catalog/catalog.h"
#include "console/input.h"
#include "index/diskadd.h"
#include "platform/sys/heap.h"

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

static int outofcore()
{
    hitkey("Out of core in diskadd, in-core data for this disk garbaged", hk_plain);
    return 1;
}

// An old record of the disk that has a text to give.
static bool giver(const filerec &o, unsigned old)
{
    return (o.disk & ~arcmember) == old && (o.comment || o.category);
}

// Every old record against every new one, in the old records' order: the
// way taken when there is no room for the table of old records.
static int carryslow(unsigned old, uint16_t firstnew)
{
    for (unsigned i = 0; i < firstnew; i++) {
        const filerec &o = cat.filetab[i];
        if (!giver(o, old)) continue;
        for (unsigned j = firstnew; j < cat.nf; j++) {
            filerec &n = cat.filetab[j];
            if (!sameplace(o, n)) continue;
            if (copytext(&n.comment, o.comment) || copytext(&n.category, o.category))
                return outofcore();
        }
    }
    return 0;
}

static uint32_t mix(uint32_t h, const char *s)
{
    for (; *s; s++)
        h = (h ^ static_cast<unsigned char>(*s)) * 16777619u;
    return (h ^ 0xFFu) * 16777619u;
}

// The hash of what every match shares: directory path, name and extension.
static uint32_t placekey(const filerec &f)
{
    return mix(mix(mix(2166136261u, dirof(f)), f.name), f.ext);
}

constexpr uint16_t endchain = 0xFFFF; // old records are below firstnew, so below this

// Chains of the old givers by place, each chain from the highest index down.
struct givertable {
    uint16_t *head = nullptr; // nbuckets entries
    uint16_t *next = nullptr; // firstnew entries, indexed by old record
    uint32_t mask = 0;
};

static int maketable(givertable &t, unsigned old, uint16_t firstnew)
{
    unsigned givers = 0;
    for (unsigned i = 0; i < firstnew; i++)
        if (giver(cat.filetab[i], old)) givers++;
    uint32_t nbuckets = 16;
    while (nbuckets < 2 * givers)
        nbuckets *= 2;
    t.head = static_cast<uint16_t *>(zmalloc(nbuckets * sizeof(uint16_t)));
    t.next = static_cast<uint16_t *>(zmalloc((firstnew + 1u) * sizeof(uint16_t)));
    if (!t.head || !t.next) return 1;
    t.mask = nbuckets - 1;
    for (uint32_t b = 0; b < nbuckets; b++)
        t.head[b] = endchain;
    for (unsigned i = 0; i < firstnew; i++) {
        const filerec &o = cat.filetab[i];
        if (!giver(o, old)) continue;
        uint32_t b = placekey(o) & t.mask;
        t.next[i] = t.head[b];
        t.head[b] = static_cast<uint16_t>(i);
    }
    return 0;
}

static void freetable(givertable &t)
{
    zfree(t.head);
    zfree(t.next);
}

// Gives new record n the texts of the last matching old records in the old
// order, one for the comment and one for the category, as copying from each
// match in turn would leave them.
static int inherit(const givertable &t, filerec &n)
{
    const char *comment = nullptr, *category = nullptr;
    for (uint16_t i = t.head[placekey(n) & t.mask]; i != endchain; i = t.next[i]) {
        const filerec &o = cat.filetab[i];
        if (!sameplace(o, n)) continue;
        if (!comment) comment = o.comment;
        if (!category) category = o.category;
        if (comment && category) break;
    }
    return copytext(&n.comment, comment) || copytext(&n.category, category);
}

int carryover(unsigned old, uint16_t firstnew)
{
    givertable t;
    if (maketable(t, old, firstnew)) {
        freetable(t);
        return carryslow(old, firstnew);
    }
    int failed = 0;
    for (unsigned j = firstnew; j < cat.nf && !failed; j++)
        failed = inherit(t, cat.filetab[j]);
    freetable(t);
    return failed ? outofcore() : 0;
}
