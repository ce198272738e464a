// The runs of the file listings over the collection.
#include "cli/listrun.h"

#include "cli/setup.h"
#include "report/isortt.h"
#include "report/select.h"
#include "report/sort.h"

runresult streamlist(clictx &ctx, int kind)
{
    runresult r;
    const listwriter &w = writerfor(ctx);
    if (w.begin(ctx, kind)) {
        r.failed = true;
        return r;
    }
    for (size_t k = 0; k < ctx.dbs.size() && !r.failed; k++) {
        if (loaddb(ctx, k)) {
            r.status = 2;
            continue;
        }
        usedb(ctx, k);
        const catalogue *c = &ctx.dbs[k].c;
        for (uint16_t i = 0; i < c->nf; i++) {
            if (rejectfile(i)) continue;
            int rc = w.entry(ctx, recref{c, i, static_cast<uint16_t>(k)});
            if (rc < 0) {
                r.failed = true;
                break;
            }
            r.listed += rc;
        }
        usenone();
        freedb(ctx, k);
    }
    if (!r.failed && w.end(ctx)) r.failed = true;
    return r;
}

runresult gather(clictx &ctx, std::vector<recref> *refs)
{
    runresult r;
    refs->clear();
    for (size_t k = 0; k < ctx.dbs.size(); k++) {
        if (loaddb(ctx, k)) {
            r.status = 2;
            continue;
        }
        usedb(ctx, k);
        const catalogue *c = &ctx.dbs[k].c;
        for (uint16_t i = 0; i < c->nf; i++)
            if (!rejectfile(i)) refs->push_back(recref{c, i, static_cast<uint16_t>(k)});
        usenone();
    }
    return r;
}

void sortrefs(std::vector<recref> &refs)
{
    if (srt.nkeys == 0 || srt.key[0] == 0) return;
    const unsigned nkeys = srt.nkeys;
    isortt(refs.data(), refs.size(), [nkeys](const recref *a, const recref *b) {
        return keycmpin(*a->c, a->idx, *b->c, b->idx, nkeys);
    });
}

int exitstatus(const runresult &r)
{
    if (r.failed || r.status == 2) return 2;
    return r.listed > 0 ? 0 : 1;
}

void freeall(clictx &ctx)
{
    usenone();
    for (size_t k = 0; k < ctx.dbs.size(); k++)
        freedb(ctx, k);
}
