// Putting sources in drive A:, matching them to catalogued disks, reading them.
#include "cli/sumscan.h"

#include <CLI/CLI.hpp>

#include <cstring>
#include <unordered_map>

#include "catalog/maint.h"
#include "cli/collection.h"
#include "cli/setup.h"
#include "cli/writer.h"
#include "index/label.h"
#include "platform/dos/dosdisk.h"
#include "platform/drives/drivemap.h"
#include "platform/sys/hash.h"
#include "platform/sys/heap.h"
#include "platform/sys/hostio.h"

std::deque<sourcedisk> expandsources(const std::vector<std::string> &sources)
{
    std::deque<sourcedisk> out;
    for (const std::string &src : sources) {
        std::vector<std::pair<std::string, std::string>> imgs;
        if (host_isdir(src.c_str()))
            imgs = {{src, ""}};
        else
            imgs = images_of(src);
        for (auto &[path, member] : imgs) {
            sourcedisk d;
            d.path = path;
            d.member = member;
            d.shown = member.empty() ? src : src + ":" + member;
            out.push_back(std::move(d));
        }
    }
    return out;
}

std::string shownname(const char *name)
{
    size_t n = strnlen(name, 11);
    while (n > 0 && name[n - 1] == ' ')
        n--;
    return utf8of(name, n);
}

int matchsource(clictx &ctx, sourcedisk *s, const std::string &asdisk)
{
    drive_use(0, s->path, s->member);
    dos_diskreset();
    imageinfo info;
    int rc = drive_image(0, &info);
    if (rc != 0 && rc != doserr_nofile) {
        climsg("%s: not a disk that can be read (%04X)", s->shown.c_str(), unsigned(rc));
        return 2;
    }
    char *label = nullptr;
    if (!asdisk.empty()) {
        std::string upper = asdisk;
        for (char &c : upper)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        label = zstrdup(upper.substr(0, 11).c_str());
        if (label) padname(s->label, label);
        zfree(label);
        label = zstrdup(s->label);
    } else {
        label = getlabel("A:\\", 0);
    }
    if (!label) {
        climsg("%s: the disk has no label to find it by", s->shown.c_str());
        return 1;
    }
    memcpy(s->label, label, 11);
    zfree(label);
    for (size_t k = 0; k < ctx.dbs.size(); k++) {
        if (!ctx.dbs[k].loaded) continue;
        const catalogue &c = ctx.dbs[k].c;
        for (unsigned d = 0; d < c.nv; d++)
            if (strncmp(c.disktab[d].name, s->label, 11) == 0) {
                s->db = int(k);
                s->disk = int(d);
                return 0;
            }
    }
    climsg("%s: no disk %s in the database", s->shown.c_str(), shownname(s->label).c_str());
    return 1;
}

int walksource(sourcedisk *s)
{
    int rc = walkitems('A', &s->job.items);
    if (rc != 0) {
        climsg("%s: the disk cannot be read (DOS error %d)", s->shown.c_str(), rc);
        return 2;
    }
    return 0;
}

void matchrecords(const catalogue &c, int disk, diskjob *job)
{
    std::unordered_map<std::string, int32_t> recs;
    for (uint16_t i = 0; i < c.nf; i++) {
        const filerec &f = c.filetab[i];
        if (f.disk != disk || f.name[0] == '\0' || f.sub >= c.ns) continue;
        std::string k =
            std::string(f.sub == 0 ? "Root" : c.subpath[f.sub]) + "\\" + f.name + "." + f.ext;
        recs.emplace(std::move(k), i);
    }
    for (sumitem &it : job->items) {
        auto r = recs.find(it.dir + "\\" + it.name + "." + it.ext);
        if (r == recs.end()) continue;
        const filerec &f = c.filetab[r->second];
        if (f.size == it.size && f.date == it.date && f.time == it.time) it.rec = r->second;
        recs.erase(r);
    }
}

void sourceflags(CLI::App &app, std::vector<std::string> *sources, std::string *asdisk,
                 const char *diskhelp)
{
    app.add_option("SOURCE", *sources,
                   "Disk images, devices, archives of images or folders; each is matched to "
                   "its catalogued disk by its label")
        ->required();
    app.add_option("--disk", *asdisk, diskhelp)->type_name("NAME");
}

int sumsready()
{
    if (hash_libready()) return 0;
    climsg("%s cannot be loaded: no sums made", hash_libname());
    return 2;
}

int loadall(clictx &ctx)
{
    int status = 0;
    for (size_t k = 0; k < ctx.dbs.size(); k++)
        if (loaddb(ctx, k)) status = 2;
    return status;
}
