// One disk entered without a question: readiness checked once, the label or
// the given name, a disk of the same name skipped or replaced, then the same
// taking of the disk as the menu command's.
#include "index/batchadd.h"

#include <cstdio>
#include <cstring>

#include "catalog/catalog.h"
#include "catalog/maint.h"
#include "console/input.h"
#include "console/msgbuf.h"
#include "console/readychk.h"
#include "index/disktake.h"
#include "index/limits.h"
#include "index/scan.h"
#include "platform/dos/dosdisk.h"
#include "platform/sys/heap.h"

namespace
{

// The volume name: the label, else the given name. False when there is neither.
bool volumename(const batchdisk &b, char out[12])
{
    char *label = FILEDIRX(b.spec, fa_label, 0);
    if (label) {
        padname(out, label);
        zfree(label);
        return true;
    }
    if (!b.unnamed || !*b.unnamed) return false;
    padname(out, b.unnamed);
    return true;
}

batchresult takeresult(taken t, int old)
{
    switch (t) {
    case taken::entered:
        return old >= 0 ? batchresult::replaced : batchresult::added;
    case taken::notreplaced:
        return batchresult::notreplaced;
    case taken::stopped:
        break;
    }
    return batchresult::failed;
}

} // namespace

batchoutcome batchadd(const batchdisk &b)
{
    batchoutcome out;
    if (catfull()) return out.result = batchresult::full, out;
    dos_diskreset();
    if (readyonce(b.root)) return out.result = batchresult::unreadable, out;
    dosfree f = dos_getfree(b.root[0] & 0x1F);
    if (f.ax == 0xFFFF) {
        snprintf(msgbuf, msgbufsize, "Invalid indexing drive mode letter %c:", b.root[0]);
        hitkey(msgbuf, hk_plain);
        return out.result = batchresult::baddrive, out;
    }
    bool keep = scan.nopause;
    scan.nopause = true;
    scan.linecount = 1;
    bool named = volumename(b, out.name);
    if (!named) {
        scan.nopause = keep;
        return out.result = batchresult::unnamed, out;
    }
    int old = finddisk(out.name);
    if (old >= 0 && !b.replace) {
        scan.nopause = keep;
        return out.result = batchresult::skipped, out;
    }
    taken t = takedisk(b.root, out.name, f, old, b.dummy);
    scan.nopause = keep;
    out.cut = limithits != 0;
    out.result = takeresult(t, old);
    if (t == taken::entered || t == taken::stopped) out.disk = cat.nv - 1;
    corewarning();
    return out;
}
