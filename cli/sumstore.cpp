// The collection's checksum files, read on demand.
#include "cli/sumstore.h"

#include <vector>

#include "cli/setup.h"

namespace
{

std::vector<dbsums> store;

} // namespace

dbsums &sumsof(clictx &ctx, size_t k)
{
    if (store.size() < ctx.dbs.size()) store.resize(ctx.dbs.size());
    dbsums &s = store[k];
    if (s.read) return s;
    s.read = true;
    const dbentry &e = ctx.dbs[k];
    s.path = sumfilename(e.path);
    std::string why;
    if (sumload(s.path, e.dosname, &s.table, &why) != 0) {
        s.bad = true;
        climsg("%s: %s; its sums are left out", sumfilename(e.name).c_str(), why.c_str());
    }
    s.view = sumlink(e.c, s.table);
    return s;
}

const sums *filesums(clictx &ctx, const recref &r)
{
    dbsums &s = sumsof(ctx, r.db);
    if (r.idx >= s.view.file.size() || s.view.file[r.idx] < 0) return nullptr;
    return &s.table.files[size_t(s.view.file[r.idx])].s;
}

const disksum *disksums(clictx &ctx, size_t k, uint16_t disk)
{
    dbsums &s = sumsof(ctx, k);
    if (disk >= s.view.disk.size() || s.view.disk[disk] < 0) return nullptr;
    return &s.table.disks[size_t(s.view.disk[disk])];
}

bool parsesumhex(const std::string &text, std::string *lowerhex)
{
    if (text.size() < 8 || text.size() > 40) return false;
    std::string hex;
    for (char c : text) {
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
        hex.push_back(c);
    }
    *lowerhex = hex;
    return true;
}

bool summatches(const sums &s, const std::string &lowerhex)
{
    if (lowerhex.size() <= 8 && hexcrc(s.crc32).compare(0, lowerhex.size(), lowerhex) == 0)
        return true;
    return s.hassha1 && hexof(s.sha1, 20).compare(0, lowerhex.size(), lowerhex) == 0;
}
