// zorv sums: the checksums of catalogued disks' files and images, read again
// from their sources and kept in each database's checksum file.
#include <CLI/CLI.hpp>

#include <cstring>

#include "cli/commands.h"
#include "cli/flags.h"
#include "cli/listrun.h"
#include "cli/setup.h"
#include "cli/sumscan.h"
#include "cli/sumstore.h"
#include "platform/sys/workers.h"

namespace
{

std::vector<std::string> sources;
std::string asdisk;

void sumflags(CLI::App &app, clictx &ctx)
{
    dbflags(app, ctx);
    sourceflags(app, &sources, &asdisk,
                "The catalogued disk the sources are, instead of their labels (a folder, a "
                "disk catalogued under a typed name)");
}

// Takes one disk's finished sums into its database's table. Returns the
// files summed.
long takesums(clictx &ctx, sourcedisk &s)
{
    const catalogue &c = ctx.dbs[size_t(s.db)].c;
    sumtable &t = sumsof(ctx, size_t(s.db)).table;
    std::vector<char> summed(c.nf, 0);
    long n = 0;
    for (size_t k = 0; k < s.job.items.size(); k++) {
        const sumitem &it = s.job.items[k];
        if (it.rec < 0) continue;
        if (s.job.results[k].ok) {
            setfilesum(&t, c, uint16_t(it.rec), s.job.results[k].s);
            summed[size_t(it.rec)] = 1;
            n++;
        }
    }
    for (auto [rec, crc] : s.members) {
        sums m;
        m.crc32 = crc;
        setfilesum(&t, c, rec, m);
        summed[rec] = 1;
    }
    for (uint16_t i = 0; i < c.nf; i++) {
        const filerec &f = c.filetab[i];
        if ((f.disk & ~arcmember) != s.disk || f.name[0] == '\0' || summed[i]) continue;
        dropfilesum(&t, c, i);
    }
    if (s.job.imagerc == 0 && s.job.imageerr == 0) {
        setdisksum(&t, c, uint16_t(s.disk), s.job.imagepath, true, s.job.image.stored,
                   s.job.image.sectors);
    } else {
        // A folder has no image; an image that cannot be read keeps no old sums.
        if (s.job.imagerc == 0)
            climsg("%s: the image cannot be read, no image sums", s.shown.c_str());
        setdisksum(&t, c, uint16_t(s.disk), "", false, sums{}, sums{});
    }
    return n;
}

// The records of the disk that got no sum, said by name.
void unsummed(const catalogue &c, const sourcedisk &s)
{
    std::vector<char> seen(c.nf, 0);
    for (const sumitem &it : s.job.items)
        if (it.rec >= 0) seen[size_t(it.rec)] = 1;
    for (uint16_t i = 0; i < c.nf; i++) {
        const filerec &f = c.filetab[i];
        if (f.disk != s.disk || f.name[0] == '\0' || f.sub >= c.ns || seen[i]) continue;
        std::string dir = f.sub == 0 ? "" : c.subpath[f.sub];
        climsg("%s: %s\\%s%s%s is not on the disk as catalogued, no sum", s.shown.c_str(),
               utf8of(dir.c_str()).c_str(), utf8of(f.name).c_str(), f.ext[0] ? "." : "",
               utf8of(f.ext).c_str());
    }
}

int runsums(clictx &ctx)
{
    if (sumsready() != 0) return 2;
    int status = loadall(ctx);
    std::deque<sourcedisk> disks = expandsources(sources);
    for (sourcedisk &s : disks) {
        int rc = matchsource(ctx, &s, asdisk);
        if (rc == 0 && sumsof(ctx, size_t(s.db)).bad) rc = 2;
        if (rc == 0) {
            rc = walksource(&s);
            if (rc == 0) {
                matchrecords(ctx.dbs[size_t(s.db)].c, s.disk, &s.job);
                membercrcs(ctx.dbs[size_t(s.db)].c, s.disk, 'A', &s.members);
                sumitems('A', &s.job);
            }
        }
        if (rc != 0) {
            s.db = -1;
            if (rc == 2) status = 2;
        }
    }
    workers_wait();
    std::vector<char> touched(ctx.dbs.size(), 0);
    long done = 0;
    FILE *out = reportstream(false, false);
    for (sourcedisk &s : disks) {
        if (s.db < 0) continue;
        const catalogue &c = ctx.dbs[size_t(s.db)].c;
        for (const std::string &m : s.job.failed)
            climsg("%s", utf8of(m.c_str()).c_str());
        unsummed(c, s);
        long n = takesums(ctx, s);
        touched[size_t(s.db)] = 1;
        done++;
        fprintf(out, "%s: %ld files summed (%s)\n", shownname(s.label).c_str(), n, s.shown.c_str());
    }
    for (size_t k = 0; k < ctx.dbs.size(); k++) {
        if (!touched[k]) continue;
        dbsums &d = sumsof(ctx, k);
        sumprune(ctx.dbs[k].c, &d.table);
        if (int rc = sumsave(d.path, ctx.dbs[k].dosname, d.table)) {
            climsg("%s: cannot be written (DOS error %d)", d.path.c_str(), rc);
            status = 2;
        }
    }
    freeall(ctx);
    if (status) return status;
    return done > 0 ? 0 : 1;
}

} // namespace

const subcommand cmd_sums = {
    "sums",
    "Read catalogued disks again for the checksums of their files and images",
    sumflags,
    runsums,
};
