// Putting sources in drive A:, matching them to catalogued disks, reading them.
#include "cli/sumscan.h"

#include <cstring>

#include "catalog/maint.h"
#include "cli/setup.h"
#include "cli/writer.h"
#include "index/label.h"
#include "platform/dos/dosdisk.h"
#include "platform/drives/drivemap.h"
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
