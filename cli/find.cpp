// zorv find and zorv list: the files the selection dialogue would select,
// as F lists them (find) or as P does after the sort keys (list).
#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "cli/flags.h"
#include "cli/listrun.h"
#include "report/listing.h"
#include "cli/selection.h"
#include "cli/setup.h"
#include "cli/sortkeys.h"
#include "cli/sumstore.h"
#include "report/select.h"
#include "report/sort.h"

namespace
{

std::string sumhex; // --sum

void findflags(CLI::App &app, clictx &ctx)
{
    dbflags(app, ctx);
    selectionflags(app, ctx);
    sortflag(app, ctx);
    app.add_option("--sum", sumhex,
                   "Only files whose CRC-32 or SHA-1 (zorv sums) is HEX or begins with it (8 "
                   "digits at least)")
        ->type_name("HEX");
    formatflags(app, ctx);
}

// kind: F (0) or P (2).
int runlisting(clictx &ctx, int kind)
{
    if (!sumhex.empty() && !parsesumhex(sumhex, &sumhex)) {
        climsg("--sum %s: a CRC-32 or SHA-1 in hex, or at least its first 8 digits",
               sumhex.c_str());
        return 2;
    }
    if (int rc = takeselection(ctx, 0)) return rc;
    if (int rc = takesortkeys(ctx.sortkeys)) return rc;
    runresult r;
    if (srt.key[0] == 0 && sumhex.empty()) {
        r = streamlist(ctx, kind);
    } else {
        std::vector<sortrec> recs;
        r = gather(ctx, &recs);
        sortrecs(recs);
        std::vector<recref> refs = refsof(recs);
        recs = {};
        runresult w = writelist(ctx, kind, refs, [&](size_t i) {
            if (sumhex.empty()) return true;
            const sums *s = filesums(ctx, refs[i]);
            return s && summatches(*s, sumhex);
        });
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
