// zorv dups and zorv uniques: the files that occur on several disks of the
// collection (U) or on one only (^U), compared across every database.
#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "cli/dupscontent.h"
#include "cli/flags.h"
#include "cli/listrun.h"
#include "report/listing.h"
#include "cli/selection.h"
#include "report/listprep.h"
#include "report/sort.h"

namespace
{

bool sametime = false;
bool bycontent = false;

void dupflags(CLI::App &app, clictx &ctx)
{
    dbflags(app, ctx);
    selectionflags(app, ctx);
    app.add_flag("--same-time", sametime,
                 "Files count as the same only with the same date and time too");
    app.add_flag("--content", bycontent,
                 "Files count as the same by size and checksums (zorv sums), whatever their "
                 "names and dates");
    formatflags(app, ctx);
}

int rundups(clictx &ctx, int uniques)
{
    if (bycontent) return rundupscontent(ctx, uniques);
    if (int rc = takeselection(ctx, 1)) return rc;
    std::vector<sortrec> recs;
    runresult r = gather(ctx, &recs);
    // The keys of the duplicates report: name, extension, date and time,
    // size, disk name, subdirectory.
    static const uint16_t keys[6] = {1, 2, 6, 5, 3, 4};
    static const int16_t dirs[6] = {1, 1, 1, 1, 1, 1};
    setkeys(keys, dirs, 6);
    sortrecs(recs);
    std::vector<char> left(recs.size(), 0);
    int withtime = sametime;
    auto same = [&](size_t i, size_t j) { return samefile(recs[i].f, recs[j].f, withtime); };
    dupmarkin(recs.size(), uniques, same, [&](size_t i) { left[i] = 1; });
    std::vector<recref> refs = refsof(recs);
    recs = {};
    runresult w =
        writelist(ctx, uniques ? k_uniques : k_dups, refs, [&](size_t i) { return !left[i]; });
    w.status = r.status;
    freeall(ctx);
    dropselection();
    return exitstatus(w);
}

} // namespace

const subcommand cmd_dups = {
    "dups",
    "List the files found on more than one disk of the collection, as U does",
    dupflags,
    [](clictx &ctx) { return rundups(ctx, 0); },
};

const subcommand cmd_uniques = {
    "uniques",
    "List the files found on one disk only, as ^U does",
    dupflags,
    [](clictx &ctx) { return rundups(ctx, 1); },
};
