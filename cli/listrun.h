// How the file listings run over the collection: unsorted, one database at a
// time (each read, selected, listed and let go), or gathered into one list
// of the whole collection that is sorted and marked as one.
#pragma once
#include <vector>

#include "cli/collection.h"
#include "cli/context.h"

struct runresult {
    int status = 0;      // 2 after an error (the run goes on with the next database)
    long listed = 0;     // entries written
    bool failed = false; // the output failed: stop
};

// find (kind 0) and list (kind 2) without a sort: each database in turn.
runresult streamlist(clictx &ctx, int kind);

// Every database loaded and its selected records, in database order then
// file-table order.
runresult gather(clictx &ctx, std::vector<sortrec> *recs);

// Sorts the gathered records by the current sort keys (isort's quicksort
// and the listings' comparison).
void sortrecs(std::vector<sortrec> &recs);

// The references of the records, in their order.
std::vector<recref> refsof(const std::vector<sortrec> &recs);

// Writes the records (those keep() accepts) with the writer of ctx.format as
// the report of the given kind.
template <class Keep>
runresult writelist(clictx &ctx, int kind, const std::vector<recref> &refs, Keep keep);

// The exit status: 2 after any error, else 0 when something was listed, 1
// when nothing was.
int exitstatus(const runresult &r);

// Lets every database go.
void freeall(clictx &ctx);

#include "cli/writer.h"

template <class Keep>
runresult writelist(clictx &ctx, int kind, const std::vector<recref> &refs, Keep keep)
{
    runresult r;
    const listwriter &w = writerfor(ctx);
    if (w.begin(ctx, kind)) {
        r.failed = true;
        return r;
    }
    for (size_t i = 0; i < refs.size(); i++) {
        if (!keep(i)) continue;
        int rc = w.entry(ctx, refs[i]);
        if (rc < 0) {
            r.failed = true;
            return r;
        }
        r.listed += rc;
    }
    if (w.end(ctx)) r.failed = true;
    return r;
}
