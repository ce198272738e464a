// zorv nobackup DISK: the files of one disk without a current copy on another
// disk of the collection, as B lists them.
#include <cstring>

#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "cli/flags.h"
#include "cli/listrun.h"
#include "report/listing.h"
#include "cli/selection.h"
#include "cli/setup.h"
#include "report/listprep.h"
#include "report/sort.h"

namespace
{

std::string diskname;

void nobackupflags(CLI::App &app, clictx &ctx)
{
    app.add_option("DISK", diskname, "The disk to check (its name, no wild cards)")->required();
    dbflags(app, ctx);
    selectionflags(app, ctx, true);
    formatflags(app, ctx);
}

// The first disk of that name in the collection (database order): its
// database, or -1.
int finddisk(clictx &ctx, const std::string &padded, uint16_t *disk)
{
    for (size_t k = 0; k < ctx.dbs.size(); k++) {
        const catalogue &c = ctx.dbs[k].c;
        if (!ctx.dbs[k].loaded) continue;
        for (uint16_t d = 0; d < c.nv; d++)
            if (strcmp(c.disktab[d].name, padded.c_str()) == 0) {
                *disk = d;
                return static_cast<int>(k);
            }
    }
    return -1;
}

int runnobackup(clictx &ctx)
{
    // The name as B's question takes it: upper-cased, at most 11
    // characters, blank-padded.
    std::string name;
    if (!tocp437(diskname, true, &name) || name.empty() || name.size() > 11) {
        climsg("DISK: '%s' is not a disk name (1 to 11 characters)", diskname.c_str());
        return 2;
    }
    name.resize(11, ' ');
    if (int rc = takeselection(ctx, 1)) return rc;
    std::vector<sortrec> recs;
    runresult r = gather(ctx, &recs);
    uint16_t disk = 0;
    int db = finddisk(ctx, name, &disk);
    if (db < 0) {
        climsg("Disk not found in database");
        freeall(ctx);
        dropselection();
        return 2;
    }
    srt.bakdisk = disk;
    srt.bakcat = &ctx.dbs[static_cast<size_t>(db)].c;
    // The keys of the backups report: name, extension, the disk checked
    // first, newest first.
    static const uint16_t keys[4] = {1, 2, 11, 6};
    static const int16_t dirs[4] = {1, 1, 1, -1};
    setkeys(keys, dirs, 4);
    sortrecs(recs);
    auto onbak = [&](size_t i) {
        return recs[i].r.c == srt.bakcat && (recs[i].f.disk & ~arcmember) == srt.bakdisk;
    };
    auto at = [&](size_t i) -> const filerec & { return recs[i].f; };
    std::vector<char> keep(recs.size(), 0);
    for (size_t i = 0; i < recs.size(); i++)
        keep[i] = onbak(i) && at(i).name[0] != 0 && !hasbackupin(i, recs.size(), at, onbak);
    std::vector<recref> refs = refsof(recs);
    recs = {};
    auto listed = [&](size_t i) { return keep[i] != 0; };
    usedb(ctx, static_cast<size_t>(db)); // the report title names the disk
    runresult w = writelist(ctx, k_backups, refs, listed);
    w.status = r.status;
    srt.bakcat = nullptr;
    freeall(ctx);
    dropselection();
    return exitstatus(w);
}

} // namespace

const subcommand cmd_nobackup = {
    "nobackup",
    "List the files of DISK without a current backup on another disk, as B does",
    nobackupflags,
    runnobackup,
};
