// zorv volumes: every disk of the collection with its space, counts, date
// indexed and bootable flag, as V lists them.
#include <CLI/CLI.hpp>

#include "cli/commands.h"
#include "cli/flags.h"
#include "cli/listrun.h"
#include "cli/selection.h"
#include "cli/setup.h"
#include "cli/sumjson.h"
#include "cli/sumstore.h"
#include "config/config.h"
#include "console/screen.h"
#include "platform/sys/hostio.h"
#include "report/listing.h"
#include "report/lines.h"
#include "report/output.h"
#include "report/isortt.h"
#include "report/sort.h"
#include "report/volline.h"

#include <nlohmann/json.hpp>

namespace
{

std::string volsortname = "name";
bool withcomments = false;

struct diskref {
    uint16_t db;
    uint16_t disk;
    int16_t holder; // the volume ID record with the disk's comment, or -1
};

void volflags(CLI::App &app, clictx &ctx)
{
    dbflags(app, ctx);
    app.add_option("--sort", volsortname, "name, free (most first), date (latest first) or none")
        ->check(CLI::IsMember({"name", "free", "date", "none"}))
        ->type_name("KEY");
    app.add_flag("--comments", withcomments, "Print each disk's comment and category");
    formatflags(app, ctx);
}

std::string trimmed(const char *name)
{
    size_t n = strlen(name);
    while (n > 0 && name[n - 1] == ' ')
        n--;
    return utf8of(name, n);
}

int jsondisk(clictx &ctx, const diskref &d)
{
    const catalogue &c = ctx.dbs[d.db].c;
    const diskrec &v = c.disktab[d.disk];
    nlohmann::ordered_json o;
    o["db"] = ctx.dbs[d.db].name;
    o["disk"] = trimmed(v.name);
    o["free"] = v.free;
    o["total"] = v.total;
    o["files"] = v.files;
    o["subdirs"] = v.subdirs;
    char date[16];
    snprintf(date, sizeof date, "%04d-%02d-%02d", 1980 + (v.indexed >> 9), (v.indexed >> 5) & 15,
             v.indexed & 31);
    o["indexed"] = date;
    o["bootable"] = std::string(1, v.bootable);
    const filerec *h = d.holder >= 0 ? &c.filetab[d.holder] : nullptr;
    o["comment"] = h && h->comment ? nlohmann::ordered_json(utf8of(h->comment)) : nullptr;
    o["category"] = h && h->category ? nlohmann::ordered_json(utf8of(h->category)) : nullptr;
    jsonimagesums(o, disksums(ctx, d.db, d.disk));
    std::string line = o.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    line.push_back('\n');
    fwrite(line.data(), 1, line.size(), scr.outfp);
    return ferror(scr.outfp) ? 1 : 0;
}

// One disk's line (or export record) with its comment and category, and the
// page break before it, as the volume listing writes them.
int linedisk(clictx &ctx, const diskref &d)
{
    usedb(ctx, d.db);
    volplace place = volplacement(d.holder);
    lst.lines += place.comown + place.catown;
    if (out.headers && lst.lines >= static_cast<int>(out.pagelen)) {
        lst.lines = 2 + place.comown + place.catown;
        if (lst.page > 1 && !cfg.pagepause) putch('\f', 0);
        volhdr(0);
    }
    if (ctx.showdb) {
        // Through the stream that makes UTF-8 of code page 437: the host's
        // name is put into the code page first.
        std::string name;
        if (!tocp437(ctx.dbs[d.db].name, false, &name)) name = "?";
        fprintf(scr.outfp, "%s:", name.c_str());
    }
    spaces(out.curmargin, 0);
    putvolline(d.disk, 0);
    if (withcomments) putvolcomments(d.holder, place, 0);
    newline(0);
    lst.lines += 1;
    return ferror(scr.outfp) ? 1 : 0;
}

int runvolumes(clictx &ctx)
{
    srt.volsort = volsortname == "name"   ? 0
                  : volsortname == "free" ? 1
                  : volsortname == "date" ? 2
                                          : 3;
    runresult r;
    std::vector<diskref> disks;
    std::vector<int16_t> holder;
    for (size_t k = 0; k < ctx.dbs.size(); k++) {
        if (loaddb(ctx, k)) {
            r.status = 2;
            continue;
        }
        usedb(ctx, k);
        holder.assign(cat.nv, -1);
        if (withcomments) volholders(holder.data());
        for (uint16_t d = 0; d < cat.nv; d++)
            disks.push_back({static_cast<uint16_t>(k), d, holder[d]});
        usenone();
    }
    if (srt.volsort <= 2)
        isortt(disks.data(), disks.size(), [&ctx](const diskref *a, const diskref *b) {
            return volcmprec(ctx.dbs[a->db].c.disktab[a->disk], ctx.dbs[b->db].c.disktab[b->disk]);
        });
    bool json = ctx.format == outformat::json;
    if (json)
        scr.outfp = host_stdout(hc_bytes);
    else
        reportgeometry(ctx, ctx.format == outformat::csv);
    lst.page = 1;
    lst.lines = out.headers ? out.pagelen : 0;
    bool failed = false;
    for (const diskref &d : disks) {
        if (json ? jsondisk(ctx, d) : linedisk(ctx, d)) {
            failed = true;
            break;
        }
        r.listed++;
    }
    if (!json && !failed && out.headers && !cfg.pagepause) putch('\f', 0);
    fflush(scr.outfp);
    r.failed = failed || ferror(scr.outfp);
    freeall(ctx);
    return exitstatus(r);
}

} // namespace

const subcommand cmd_volumes = {
    "volumes",
    "List every disk of the collection, as V does",
    volflags,
    runvolumes,
};
