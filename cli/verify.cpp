// zorv verify: reads disks again and lists what differs from the catalogue:
// files whose contents, size or date changed, files missing and new ones,
// and an image whose stored sums changed.
#include <CLI/CLI.hpp>

#include <cstring>
#include <map>

#include <nlohmann/json.hpp>

#include "cli/commands.h"
#include "cli/flags.h"
#include "cli/listrun.h"
#include "cli/setup.h"
#include "cli/sumscan.h"
#include "cli/sumstore.h"
#include "cli/writer.h"
#include "platform/sys/workers.h"

namespace
{

std::vector<std::string> sources;
std::string asdisk;
std::string vformat = "lines";

void verifyflags(CLI::App &app, clictx &ctx)
{
    dbflags(app, ctx);
    sourceflags(app, &sources, &asdisk,
                "The catalogued disk the sources are, instead of their labels");
    app.add_option("--format", vformat, "lines or json (JSON Lines)")
        ->check(CLI::IsMember({"lines", "json"}))
        ->type_name("FORMAT");
}

// One difference.
struct finding {
    std::string what;   // changed, missing, new, unreadable, image
    std::string path;   // \DIR\NAME.EXT ("" for the image)
    std::string detail; // contents, size, date (changed); the image file (image)
};

std::string shownpath(const std::string &dir, const char *name, const char *ext)
{
    std::string p = dir == "Root" ? "" : dir;
    p += "\\";
    p += name;
    if (ext[0]) p += std::string(".") + ext;
    return utf8of(p.c_str());
}

bool samesums(const sums &a, const sums &b)
{
    return a.crc32 == b.crc32 && (!a.hassha1 || !b.hassha1 || memcmp(a.sha1, b.sha1, 20) == 0);
}

bool sameimage(const sums &a, const sums &b)
{
    return a.crc32 == b.crc32 && memcmp(a.md5, b.md5, 16) == 0 && memcmp(a.sha1, b.sha1, 20) == 0;
}

std::vector<finding> compare(clictx &ctx, const sourcedisk &s, bool *nosums)
{
    const catalogue &c = ctx.dbs[size_t(s.db)].c;
    std::vector<finding> out;
    std::map<std::string, uint16_t> recs; // by path, in path order
    *nosums = true;
    for (uint16_t i = 0; i < c.nf; i++) {
        const filerec &f = c.filetab[i];
        if (f.disk != s.disk || f.name[0] == '\0' || f.sub >= c.ns) continue;
        recs.emplace(shownpath(f.sub == 0 ? "Root" : c.subpath[f.sub], f.name, f.ext), i);
        if (filesums(ctx, recref{&c, i, uint16_t(s.db)})) *nosums = false;
    }
    for (size_t k = 0; k < s.job.items.size(); k++) {
        const sumitem &it = s.job.items[k];
        std::string p = shownpath(it.dir, it.name, it.ext);
        auto r = recs.find(p);
        if (r == recs.end()) {
            out.push_back({"new", p, ""});
            continue;
        }
        const filerec &f = c.filetab[r->second];
        const sums *was = filesums(ctx, recref{&c, r->second, uint16_t(s.db)});
        recs.erase(r);
        if (f.size != it.size)
            out.push_back({"changed", p, "size"});
        else if (f.date != it.date || f.time != it.time)
            out.push_back({"changed", p, "date"});
        else if (!s.job.results[k].ok)
            out.push_back({"unreadable", p, ""});
        else if (was && !samesums(*was, s.job.results[k].s))
            out.push_back({"changed", p, "contents"});
    }
    for (auto &[p, i] : recs)
        out.push_back({"missing", p, ""});
    const disksum *d = disksums(ctx, size_t(s.db), uint16_t(s.disk));
    if (d && d->hasimage && s.job.imagerc == 0 && s.job.imageerr == 0 &&
        !sameimage(d->stored, s.job.image.stored))
        out.push_back({"image", "", s.job.imagepath});
    return out;
}

void writelines(FILE *fp, const sourcedisk &s, const std::vector<finding> &f, size_t files)
{
    std::string disk = shownname(s.label);
    if (f.empty()) {
        fprintf(fp, "%s: as catalogued, %zu files (%s)\n", disk.c_str(), files, s.shown.c_str());
        return;
    }
    for (const finding &x : f) {
        if (x.what == "image")
            fprintf(fp, "%s: image changed (%s)\n", disk.c_str(), x.detail.c_str());
        else if (x.what == "changed")
            fprintf(fp, "%s: changed %s (%s)\n", disk.c_str(), x.path.c_str(), x.detail.c_str());
        else
            fprintf(fp, "%s: %s %s\n", disk.c_str(), x.what.c_str(), x.path.c_str());
    }
}

void writejson(FILE *fp, clictx &ctx, const sourcedisk &s, const std::vector<finding> &f)
{
    for (const finding &x : f) {
        nlohmann::ordered_json o;
        o["db"] = ctx.dbs[size_t(s.db)].name;
        o["disk"] = shownname(s.label);
        o["source"] = s.shown;
        o["status"] = x.what;
        o["path"] =
            x.path.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(x.path);
        o["detail"] =
            x.detail.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(x.detail);
        std::string line = o.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        fprintf(fp, "%s\n", line.c_str());
    }
}

int runverify(clictx &ctx)
{
    if (sumsready() != 0) return 2;
    int status = loadall(ctx);
    std::deque<sourcedisk> disks = expandsources(sources);
    for (sourcedisk &s : disks) {
        int rc = matchsource(ctx, &s, asdisk);
        if (rc == 0) {
            sumsof(ctx, size_t(s.db));
            rc = walksource(&s);
        }
        if (rc == 0) {
            sumitems('A', &s.job);
        } else {
            s.db = -1;
            status = 2;
        }
    }
    workers_wait();
    FILE *out = reportstream(false, false);
    bool differs = false;
    for (sourcedisk &s : disks) {
        if (s.db < 0) continue;
        bool nosums = false;
        std::vector<finding> f = compare(ctx, s, &nosums);
        if (nosums)
            climsg("%s: no sums catalogued for %s, contents not compared (zorv sums reads them)",
                   s.shown.c_str(), shownname(s.label).c_str());
        differs = differs || !f.empty();
        if (vformat == "json")
            writejson(out, ctx, s, f);
        else
            writelines(out, s, f, s.job.items.size());
    }
    fflush(out);
    freeall(ctx);
    if (status) return status;
    return differs ? 1 : 0;
}

} // namespace

const subcommand cmd_verify = {
    "verify",
    "Read disks again and list the files changed, missing or new since they were catalogued "
    "(exit status 1 when anything differs)",
    verifyflags,
    runverify,
};
