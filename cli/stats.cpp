// zorv stats: the figures of D for each database: files, subdirectories and
// disks against the configured limits.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "catalog/stats.h"
#include "cli/commands.h"
#include "cli/flags.h"
#include "cli/listrun.h"
#include "cli/setup.h"
#include "console/msgbuf.h"
#include "console/screen.h"
#include "platform/sys/hostio.h"

namespace
{

void statflags(CLI::App &app, clictx &ctx)
{
    dbflags(app, ctx);
    formatflags(app, ctx);
}

void writeone(clictx &ctx, size_t k, FILE *fp)
{
    const catalogue &c = cat;
    const std::string &name = ctx.dbs[k].name;
    switch (ctx.format) {
    case outformat::json: {
        nlohmann::ordered_json o;
        o["db"] = name;
        o["files"] = c.nf;
        o["maxfiles"] = c.maxfiles;
        o["subdirs"] = c.ns;
        o["maxsubdirs"] = c.maxsubdirs;
        o["disks"] = c.nv;
        o["maxdisks"] = c.maxdisks;
        fprintf(fp, "%s\n", o.dump().c_str());
        break;
    }
    case outformat::csv: {
        char s = ctx.sep.empty() ? ',' : ctx.sep[0];
        fprintf(fp, "\"%s\"%c%u%c%u%c%u%c%u%c%u%c%u\n", name.c_str(), s, c.nf, s, c.maxfiles, s,
                c.ns, s, c.maxsubdirs, s, c.nv, s, c.maxdisks);
        break;
    }
    default:
        // D's lines but the free memory, which tells nothing of a database.
        statstext(msgbuf, msgbufsize);
        if (char *core = strrchr(msgbuf, '\n')) *core = '\0';
        fprintf(fp, "%s:%s\n", name.c_str(), msgbuf);
        break;
    }
}

int runstats(clictx &ctx)
{
    runresult r;
    FILE *fp = host_stdout(hc_bytes);
    for (size_t k = 0; k < ctx.dbs.size(); k++) {
        if (loaddb(ctx, k)) {
            r.status = 2;
            continue;
        }
        usedb(ctx, k);
        writeone(ctx, k, fp);
        r.listed++;
        usenone();
        freedb(ctx, k);
    }
    freeall(ctx);
    fflush(fp);
    r.failed = ferror(fp) != 0;
    return exitstatus(r);
}

} // namespace

const subcommand cmd_stats = {
    "stats",
    "Show D's figures for each database: files, subdirectories and disks against the limits",
    statflags,
    runstats,
};
