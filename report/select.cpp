// The selection state, its reset, and the record look-ups the selection and
// the sort share.
#include "report/select.h"

#include "catalog/catalog.h"
#include "console/input.h"
#include "platform/sys/heap.h"

selstate sel;

void selreset()
{
    sel.selopts[0] = 1;
    sel.nopts = 1;
}

void freevalues()
{
    freelist(sel.selspec);
    freelist(sel.rejspec);
    sel.selspec = sel.rejspec = nullptr;
    char **texts[] = {&sel.subpat, &sel.diskpat, &sel.compat, &sel.catpat,
                      &sel.subrej, &sel.diskrej, &sel.comrej, &sel.catrej};
    for (char **t : texts) {
        zfree(*t);
        *t = nullptr;
    }
}

const filerec &arcowner(const catalogue &c, const filerec &f)
{
    if ((f.disk & arcmember) && f.sub < c.nf) return c.filetab[f.sub];
    return f;
}

const char *dirpath(const catalogue &c, const filerec &f)
{
    const filerec &o = arcowner(c, f);
    // A member whose .ARC file is itself a member has no directory to show.
    if ((o.disk & arcmember) || o.sub >= c.ns) return nullptr;
    return c.subpath[o.sub];
}

const char *volname(const catalogue &c, const filerec &f)
{
    unsigned d = static_cast<uint16_t>(f.disk & ~arcmember);
    return d < c.nv ? c.disktab[d].name : "";
}

const filerec &arcowner(const filerec &f)
{
    return arcowner(cat, f);
}

const char *dirpath(const filerec &f)
{
    return dirpath(cat, f);
}

const char *volname(const filerec &f)
{
    return volname(cat, f);
}
