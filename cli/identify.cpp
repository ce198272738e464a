// zorv identify: names each disk's image from DAT files, by the sums of the
// stored image or of its sector bytes.
#include <CLI/CLI.hpp>

#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/datfile.h"
#include "cli/flags.h"
#include "cli/listrun.h"
#include "cli/setup.h"
#include "cli/sumscan.h"
#include "cli/sumstore.h"
#include "cli/writer.h"

namespace
{

std::vector<std::string> dats;
std::string iformat = "lines";

void identifyflags(CLI::App &app, clictx &ctx)
{
    dbflags(app, ctx);
    app.add_option("--dat", dats, "Logiqx XML DAT file (may be repeated)")
        ->required()
        ->type_name("FILE")
        ->allow_extra_args(true);
    app.add_option("--format", iformat, "lines or json (JSON Lines)")
        ->check(CLI::IsMember({"lines", "json"}))
        ->type_name("FORMAT");
}

// Every sum the rom gives agrees, and it gives one at least.
bool romof(const datrom &r, const sums &s)
{
    if (r.crc.empty() && r.md5.empty() && r.sha1.empty()) return false;
    return (r.crc.empty() || r.crc == hexcrc(s.crc32)) &&
           (r.md5.empty() || r.md5 == hexof(s.md5, 16)) &&
           (r.sha1.empty() || r.sha1 == hexof(s.sha1, 20));
}

struct named {
    const datrom *rom = nullptr;
    std::string dat;
    const char *by = nullptr; // "image" (the stored file) or "sectors"
};

void writeone(FILE *fp, clictx &ctx, size_t k, const diskrec &d, const disksum *s,
              const std::vector<named> &hits)
{
    std::string disk = shownname(d.name);
    if (iformat == "json") {
        auto line = [&](const named *h) {
            nlohmann::ordered_json o;
            o["db"] = ctx.dbs[k].name;
            o["disk"] = disk;
            o["summed"] = s && s->hasimage;
            o["dat"] = h ? nlohmann::ordered_json(h->dat) : nullptr;
            o["game"] = h ? nlohmann::ordered_json(h->rom->game) : nullptr;
            o["rom"] = h ? nlohmann::ordered_json(h->rom->rom) : nullptr;
            o["matched"] = h ? nlohmann::ordered_json(h->by) : nullptr;
            fprintf(
                fp, "%s\n",
                o.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
        };
        if (hits.empty()) line(nullptr);
        for (const named &h : hits)
            line(&h);
        return;
    }
    if (!s || !s->hasimage) {
        fprintf(fp, "%s: no image sums (zorv sums reads them)\n", disk.c_str());
        return;
    }
    if (hits.empty()) fprintf(fp, "%s: unknown\n", disk.c_str());
    for (const named &h : hits)
        fprintf(fp, "%s: %s / %s (%s, %s)\n", disk.c_str(), h.rom->game.c_str(), h.rom->rom.c_str(),
                std::string(h.by) == "image" ? "stored image" : "sector bytes", h.dat.c_str());
}

int runidentify(clictx &ctx)
{
    std::vector<std::vector<datrom>> roms(dats.size());
    for (size_t i = 0; i < dats.size(); i++) {
        std::string why;
        if (readdat(dats[i], &roms[i], &why) != 0) {
            climsg("%s: %s", dats[i].c_str(), why.c_str());
            return 2;
        }
    }
    int status = 0;
    bool anynamed = false;
    FILE *fp = reportstream(false, false);
    for (size_t k = 0; k < ctx.dbs.size(); k++) {
        if (loaddb(ctx, k)) {
            status = 2;
            continue;
        }
        const catalogue &c = ctx.dbs[k].c;
        for (uint16_t d = 0; d < c.nv; d++) {
            const disksum *s = disksums(ctx, k, d);
            std::vector<named> hits;
            if (s && s->hasimage)
                for (size_t i = 0; i < dats.size(); i++)
                    for (const datrom &r : roms[i]) {
                        if (romof(r, s->stored))
                            hits.push_back({&r, dats[i], "image"});
                        else if (romof(r, s->sectors))
                            hits.push_back({&r, dats[i], "sectors"});
                    }
            anynamed = anynamed || !hits.empty();
            writeone(fp, ctx, k, c.disktab[d], s, hits);
        }
        freedb(ctx, k);
    }
    fflush(fp);
    if (status) return status;
    return anynamed ? 0 : 1;
}

} // namespace

const subcommand cmd_identify = {
    "identify",
    "Name each disk's image from Logiqx DAT files by its sums (zorv sums), stored or as read",
    identifyflags,
    runidentify,
};
