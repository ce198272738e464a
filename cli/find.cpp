// zorv find and zorv list: the files the selection dialogue would select,
// as F lists them (find) or as P does after the sort keys (list).
#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "cli/flags.h"
#include "cli/listrun.h"
#include "report/listing.h"
#include "cli/selection.h"
#include "cli/sortkeys.h"
#include "report/select.h"
#include "report/sort.h"

namespace
{

void findflags(CLI::App &app, clictx &ctx)
{
    dbflags(app, ctx);
    selectionflags(app, ctx);
    sortflag(app, ctx);
    formatflags(app, ctx);
}

// kind: F (0) or P (2).
int runlisting(clictx &ctx, int kind)
{
    if (int rc = takeselection(ctx, 0)) return rc;
    if (int rc = takesortkeys(ctx.sortkeys)) return rc;
    runresult r;
    if (srt.key[0] == 0) {
        r = streamlist(ctx, kind);
    } else {
        std::vector<sortrec> recs;
        r = gather(ctx, &recs);
        sortrecs(recs);
        std::vector<recref> refs = refsof(recs);
        recs = {};
        runresult w = writelist(ctx, kind, refs, [](size_t) { return true; });
        w.status = r.status;
        r = w;
    }
    freeall(ctx);
    dropselection();
    return exitstatus(r);
}

} // namespace

const subcommand cmd_find = {
    "find",
    "List the files the selection selects (SPEC... are file names, DOS wild cards), as F does",
    findflags,
    [](clictx &ctx) { return runlisting(ctx, k_find); },
};

const subcommand cmd_list = {
    "list",
    "find, sorted by --sort KEYS, as P lists",
    findflags,
    [](clictx &ctx) { return runlisting(ctx, k_print); },
};
