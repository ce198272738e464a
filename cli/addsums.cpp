// The per-disk sums step of zorv add and the checksum file it keeps.
#include "cli/addsums.h"

#include <CLI/CLI.hpp>

#include <deque>

#include "catalog/catalog.h"
#include "catalog/sumfile.h"
#include "cli/add.h"
#include "cli/setup.h"
#include "cli/sumscan.h"
#include "cli/writer.h"
#include "index/sumdisk.h"
#include "platform/sys/workers.h"

namespace
{

bool wanted = false;

// One disk's sums as they are read: what identifies its records was taken
// when it was entered (later replacements renumber the tables).
struct pending {
    std::string given;
    std::vector<std::string> keys; // per item: its record's key, "" for none
    disksum head;
    diskjob job;
    std::vector<std::pair<std::string, uint32_t>> members; // member record's key, stored CRC-32
};

struct addsums {
    std::deque<pending> disks;
    sumtable table;
    bool any = false; // the table has something to write
};
addsums as;

int sumstep(clictx &, const addsource &src, int disk)
{
    if (!wanted) return 0;
    char letter = static_cast<char>('A' + src.drive);
    as.disks.emplace_back();
    pending &p = as.disks.back();
    p.given = src.given;
    if (int rc = walkitems(letter, &p.job.items)) {
        climsg("%s: the disk cannot be read again for its sums (DOS error %d)", src.given.c_str(),
               rc);
        as.disks.pop_back();
        return 2;
    }
    matchrecords(cat, disk, &p.job);
    p.keys.resize(p.job.items.size());
    for (size_t k = 0; k < p.job.items.size(); k++)
        if (p.job.items[k].rec >= 0) p.keys[k] = filekey(cat, uint16_t(p.job.items[k].rec));
    std::vector<std::pair<uint16_t, uint32_t>> crcs;
    membercrcs(cat, disk, letter, &crcs);
    for (auto [rec, crc] : crcs)
        p.members.emplace_back(filekey(cat, rec), crc);
    p.head = diskentry(cat, uint16_t(disk));
    sumitems(letter, &p.job);
    return 0;
}

} // namespace

void addsumsflag(CLI::App &app)
{
    app.add_flag("--sums", wanted,
                 "Read every file of each disk taken for its checksums, and the image's, into "
                 "the database's checksum file (.SUM)");
    adddisksteps.push_back(sumstep);
}

int addsumsready()
{
    return wanted ? sumsready() : 0;
}

int addsumstake(const std::string &db, bool dosname, bool save)
{
    if (!wanted) return 0;
    workers_wait();
    if (!save) {
        as.disks.clear();
        return 0;
    }
    std::string why;
    if (sumload(sumfilename(db), dosname, &as.table, &why) != 0) {
        climsg("%s: %s; no sums written", sumfilename(db).c_str(), why.c_str());
        as.disks.clear();
        return 2;
    }
    int status = 0;
    for (pending &p : as.disks) {
        for (const std::string &m : p.job.failed)
            climsg("%s: %s", p.given.c_str(), utf8of(m.c_str()).c_str());
        if (!p.job.failed.empty()) status = 2;
        for (size_t k = 0; k < p.job.items.size(); k++)
            if (!p.keys[k].empty() && p.job.results[k].ok)
                setfilesum(&as.table, p.keys[k], p.job.results[k].s);
        for (auto &[key, crc] : p.members) {
            sums m;
            m.crc32 = crc;
            setfilesum(&as.table, key, m);
        }
        if (p.job.imagerc == 0 && p.job.imageerr == 0) {
            p.head.image = p.job.imagepath;
            p.head.hasimage = true;
            p.head.stored = p.job.image.stored;
            p.head.sectors = p.job.image.sectors;
        } else if (p.job.imagerc == 0) {
            climsg("%s: the image cannot be read, no image sums", p.given.c_str());
            status = 2;
        }
        putdisksum(&as.table, std::move(p.head));
    }
    as.disks.clear();
    sumprune(cat, &as.table);
    as.any = true;
    return status;
}

int addsumssave(const std::string &db, bool dosname)
{
    if (!as.any) return 0;
    std::string name = sumfilename(db);
    if (int rc = sumsave(name, dosname, as.table)) {
        climsg("%s: cannot be written (DOS error %d)", name.c_str(), rc);
        return 2;
    }
    return 0;
}
