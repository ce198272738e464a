// The runs of the file listings over the collection.
#include "cli/listrun.h"

#include <algorithm>

#include "cli/readahead.h"
#include "cli/setup.h"
#include "config/config.h"
#include "report/isortt.h"
#include "report/keypack.h"
#include "report/output.h"
#include "report/select.h"
#include "report/sort.h"
#include "platform/sys/heap.h"
#include "platform/sys/workers.h"

namespace
{

// The reader of a gathered run: its databases stay until freeall.
dbreader gathered;

} // namespace

runresult streamlist(clictx &ctx, int kind)
{
    runresult r;
    const listwriter &w = writerfor(ctx);
    if (w.begin(ctx, kind)) {
        r.failed = true;
        return r;
    }
    // The workers build the listing lines too, unless a line's duplicate
    // mark depends on the line before it; without page breaks, the whole
    // entries, which this thread only writes in order.
    dbreader rd;
    bool lines = w.entrybuilt && !cfg.dupflag;
    readerstart(ctx, rd, false, lines, lines && w.entrieswhole && !out.headers);
    for (size_t k = 0; k < ctx.dbs.size() && !r.failed; k++) {
        builtlines bl;
        if (readertake(ctx, rd, k, &bl)) {
            r.status = 2;
            continue;
        }
        usedb(ctx, k);
        const catalogue *c = &ctx.dbs[k].c;
        uint16_t from = 0;
        if (bl.whole) {
            long n = w.entrieswhole(ctx, k, bl.text, bl.at, bl.n);
            if (n < 0) r.failed = true;
            r.listed += n < 0 ? 0 : n;
            from = bl.n;
        }
        for (uint16_t j = from; j < c->nsel && !r.failed; j++) {
            // A worker wrote the records: asked for ahead of their lines.
            constexpr uint16_t ahead = 8;
            if (j + ahead < c->nsel) __builtin_prefetch(&c->filetab[c->sellist[j + ahead]]);
            recref ref{c, c->sellist[j], static_cast<uint16_t>(k)};
            int rc = j < bl.n ? w.entrybuilt(ctx, ref, bl.text + bl.at[j],
                                             static_cast<int>(bl.at[j + 1] - bl.at[j]))
                              : w.entry(ctx, ref);
            if (rc < 0) {
                r.failed = true;
                break;
            }
            r.listed += rc;
        }
        usenone();
        readerdone(ctx, rd, k);
    }
    readerend(ctx, rd);
    if (!r.failed && w.end(ctx)) r.failed = true;
    return r;
}

runresult gather(clictx &ctx, std::vector<sortrec> *recs)
{
    runresult r;
    recs->clear();
    readerend(ctx, gathered);
    readerstart(ctx, gathered, true);
    bool reserved = false;
    for (size_t k = 0; k < ctx.dbs.size(); k++) {
        if (readertake(ctx, gathered, k)) {
            r.status = 2;
            continue;
        }
        const catalogue *c = &ctx.dbs[k].c;
        if (!reserved) {
            // Room for as many records as the first database holds, times all.
            recs->reserve(size_t(c->nf) * ctx.dbs.size());
            reserved = true;
        }
        for (uint16_t j = 0; j < c->nsel; j++) {
            uint16_t i = c->sellist[j];
            recs->push_back(sortrec{c->filetab[i], recref{c, i, static_cast<uint16_t>(k)}});
        }
    }
    return r;
}

namespace
{

// fn(from, to) over parts of [0, n), on the workers, waited for.
template <class Fn> void inparts(size_t n, Fn fn)
{
    constexpr size_t part = 1 << 16;
    if (n <= part || workers_count() == 0) {
        fn(0, n);
        return;
    }
    for (size_t from = 0; from < n; from += part) {
        size_t to = n - from < part ? n : from + part;
        workers_run([&fn, from, to] { fn(from, to); });
    }
    workers_wait();
}

} // namespace

void sortrecs(std::vector<sortrec> &recs)
{
    if (srt.nkeys == 0 || srt.key[0] == 0) return;
    const unsigned nkeys = srt.nkeys;
    auto cmp = [nkeys](const sortrec &a, const sortrec &b) {
        return keycmprec(*a.r.c, a.f, a.r.idx, *b.r.c, b.f, b.r.idx, nkeys);
    };
    auto plainsort = [&recs, &cmp] {
        isortt(recs.data(), recs.size(),
               [&cmp](const sortrec *a, const sortrec *b) { return cmp(*a, *b); });
    };
    keylayout l = keypacklayout();
    if (l.words == 0 || recs.size() > UINT32_MAX) {
        plainsort();
        return;
    }
    // Each record's leading keys packed once; the sort moves and compares
    // those, and looks at the records themselves only where they are equal.
    // Packing and the copy into the sorted order share out among the
    // workers (each part of the list is its own).
    const size_t n = recs.size();
    auto *keys = static_cast<packedrec *>(zmalloc(n * sizeof(packedrec)));
    auto *sorted = static_cast<sortrec *>(zmalloc(n * sizeof(sortrec)));
    if (!keys || !sorted) {
        zfree(keys);
        zfree(sorted);
        plainsort();
        return;
    }
    inparts(n, [&](size_t from, size_t to) {
        for (size_t i = from; i < to; i++) {
            keypack(*recs[i].r.c, recs[i].f, l, keys[i].w);
            keys[i].at = static_cast<uint32_t>(i);
        }
    });
    keypacksort(keys, n, l, [&](uint32_t a, uint32_t b) { return cmp(recs[a], recs[b]); });
    inparts(n, [&](size_t from, size_t to) {
        constexpr size_t ahead = 16; // the records are read out of order
        for (size_t i = from; i < to; i++) {
            if (i + ahead < to) __builtin_prefetch(&recs[keys[i + ahead].at]);
            sorted[i] = recs[keys[i].at];
        }
    });
    zfree(keys);
    inparts(n, [&](size_t from, size_t to) {
        std::copy(sorted + from, sorted + to, recs.begin() + static_cast<long>(from));
    });
    zfree(sorted);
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
    readerend(ctx, gathered);
    for (size_t k = 0; k < ctx.dbs.size(); k++)
        freedb(ctx, k);
    freespare();
}
