// The subdirectory-name index of a FAT drive's listings: a hash of each
// subdirectory entry's FCB name, built the first time a listing is looked
// through at its depth.
#include "platform/drives/fatnames.h"

#include <cstring>

namespace
{

bool subdirent(const dosentry &e)
{
    return (e.attr & fa_dir) && !(e.attr & fa_label);
}

uint32_t namehash(const char n[11])
{
    uint64_t a;
    uint32_t b;
    memcpy(&a, n, 8);
    memcpy(&b, n + 7, 4);
    return uint32_t(((a ^ uint64_t(b) << 29) * 0x9E3779B97F4A7C15u) >> 32);
}

void buildindex(fatnames::level &ix, const std::shared_ptr<std::vector<dosentry>> &ents)
{
    const std::vector<dosentry> &v = *ents;
    size_t n = 16;
    while (n < 2 * v.size())
        n *= 2;
    ix.slots.assign(n, 0);
    for (size_t i = 0; i < v.size(); i++) {
        if (!subdirent(v[i])) continue;
        size_t h = namehash(v[i].fcbname) & (n - 1);
        while (ix.slots[h])
            h = (h + 1) & (n - 1);
        ix.slots[h] = uint32_t(i + 1);
    }
    ix.of = ents;
}

} // namespace

uint32_t fatnames::subdirnamed(size_t depth, const std::shared_ptr<std::vector<dosentry>> &ents,
                               const char want[11])
{
    const std::vector<dosentry> &v = *ents;
    if (v.size() < indexfrom) {
        for (auto &e : v)
            if (subdirent(e) && memcmp(e.fcbname, want, 11) == 0) return e.cluster;
        return 0;
    }
    if (levels.size() <= depth) levels.resize(depth + 1);
    level &ix = levels[depth];
    if (ix.of != ents) buildindex(ix, ents);
    size_t mask = ix.slots.size() - 1;
    // Entries went in in listing order, so the first one met is the first in the listing.
    for (size_t h = namehash(want) & mask; ix.slots[h]; h = (h + 1) & mask) {
        const dosentry &e = v[ix.slots[h] - 1];
        if (memcmp(e.fcbname, want, 11) == 0) return e.cluster;
    }
    return 0;
}

void fatnames::drop()
{
    for (auto &l : levels)
        l.of.reset();
}
