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

runresult gather(clictx &ctx, std::vector<sortrec> *recs)
{
    runresult r;
    recs->clear();
    bool reserved = false;
    for (size_t k = 0; k < ctx.dbs.size(); k++) {
        if (loaddb(ctx, k)) {
            r.status = 2;
            continue;
        }
        usedb(ctx, k);
        const catalogue *c = &ctx.dbs[k].c;
        if (!reserved) {
            // Room for as many records as the first database holds, times all.
            recs->reserve(size_t(c->nf) * ctx.dbs.size());
            reserved = true;
        }
        for (uint16_t i = 0; i < c->nf; i++)
            if (!rejectfile(i))
                recs->push_back(sortrec{c->filetab[i], recref{c, i, static_cast<uint16_t>(k)}});
        usenone();
    }
    return r;
}

void sortrecs(std::vector<sortrec> &recs)
{
    if (srt.nkeys == 0 || srt.key[0] == 0) return;
    const unsigned nkeys = srt.nkeys;
    isortt(recs.data(), recs.size(), [nkeys](const sortrec *a, const sortrec *b) {
        return keycmprec(*a->r.c, a->f, a->r.idx, *b->r.c, b->f, b->r.idx, nkeys);
    });
}

std::vector<recref> refsof(const std::vector<sortrec> &recs)
{
    std::vector<recref> refs;
    refs.reserve(recs.size());
    for (const sortrec &s : recs)
        refs.push_back(s.r);
    return refs;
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
    freespare();
}
