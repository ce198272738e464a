// zorv dups --content and zorv uniques --content: files grouped by their
// size and checksums, whatever their names and dates, across every database.
#include "cli/dupscontent.h"

#include <algorithm>
#include <cstring>

#include "cli/listrun.h"
#include "cli/selection.h"
#include "cli/sumstore.h"
#include "cli/writer.h"
#include "console/screen.h"
#include "report/listing.h"
#include "report/output.h"

namespace
{

struct keyed {
    recref r;
    const sums *s;
};

// Same content: same size and CRC-32, and the same SHA-1 where both have
// one (an archive member has only the CRC-32 its archive stores, so members
// group with members).
int contentcmp(const keyed &a, const keyed &b)
{
    uint32_t za = a.r.c->filetab[a.r.idx].size, zb = b.r.c->filetab[b.r.idx].size;
    if (za != zb) return za < zb ? -1 : 1;
    if (a.s->crc32 != b.s->crc32) return a.s->crc32 < b.s->crc32 ? -1 : 1;
    if (a.s->hassha1 != b.s->hassha1) return a.s->hassha1 ? 1 : -1;
    if (!a.s->hassha1) return 0;
    return memcmp(a.s->sha1, b.s->sha1, 20);
}

} // namespace

int rundupscontent(clictx &ctx, int uniques)
{
    if (int rc = takeselection(ctx, 1)) return rc;
    std::vector<sortrec> recs;
    runresult r = gather(ctx, &recs);
    std::vector<recref> refs = refsof(recs);
    recs = {};
    std::vector<keyed> withsums;
    for (const recref &x : refs) {
        if (x.c->filetab[x.idx].name[0] == '\0') continue; // ID records
        if (const sums *s = filesums(ctx, x)) withsums.push_back({x, s});
    }
    // Groups in order of size and sums; within one, the collection's order.
    std::stable_sort(withsums.begin(), withsums.end(),
                     [](const keyed &a, const keyed &b) { return contentcmp(a, b) < 0; });
    const listwriter &w = writerfor(ctx);
    runresult res;
    if (w.begin(ctx, uniques ? 5 : 4)) res.failed = true;
    bool lines = ctx.format == outformat::lines;
    long groups = 0;
    for (size_t i = 0; i < withsums.size() && !res.failed;) {
        size_t j = i + 1;
        while (j < withsums.size() && contentcmp(withsums[i], withsums[j]) == 0)
            j++;
        if ((j - i >= 2) != (uniques != 0)) {
            if (lines && groups > 0) listblanks(0);
            groups++;
            for (size_t k = i; k < j && !res.failed; k++) {
                int rc = w.entry(ctx, withsums[k].r);
                if (rc < 0)
                    res.failed = true;
                else
                    res.listed += rc;
            }
        }
        i = j;
    }
    if (!res.failed && w.end(ctx)) res.failed = true;
    res.status = r.status;
    freeall(ctx);
    dropselection();
    return exitstatus(res);
}
