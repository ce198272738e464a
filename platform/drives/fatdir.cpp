// The directories of a mounted FAT volume: their clusters read a run at a
// time, as raw 32-byte entries with their offsets or as DOS entries.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/drives/fatfs.h"
#include "platform/drives/fatvol.h"

namespace
{

constexpr size_t maxdirents = 65536;      // DOS never has more in one directory
constexpr size_t maxrunbytes = 64 * 1024; // most of a directory read at once

} // namespace

int fatvol::dirpieces(uint32_t cluster, dirvisit visit, void *ctx) const
{
    size_t taken = 0;
    // The piece's entries before the end marker (or the limit), handed over
    // at once: false at the end marker or the limit.
    auto take = [&](uint64_t at, const uint8_t *p, size_t n) {
        size_t k = 0, room = maxdirents - taken;
        while (k * 32 + 32 <= n && p[k * 32] != 0 && k < room)
            k++;
        if (k) visit(ctx, at, p, k);
        taken += k;
        return k * 32 + 32 > n;
    };
    std::vector<uint8_t> &buf = runbuf;
    if (cluster == 0 && fattype != 32) {
        buf.resize(size_t(rootents) * 32);
        if (readat(uint64_t(rootstart) * bps, buf.data(), buf.size()) != 0) return doserr_nopath;
        take(uint64_t(rootstart) * bps, buf.data(), buf.size());
        return 0;
    }
    uint32_t c = cluster == 0 ? rootclus : cluster;
    if (!validcluster(c)) return doserr_nopath;
    uint32_t cb = clusterbytes();
    uint32_t maxrun = std::max(1u, uint32_t(maxrunbytes / cb));
    seen.clear(); // clusters read so far, to end a chain that loops
    for (bool first = true; c != 0; first = false) {
        // The clusters from c on that follow each other on the disk, read at once.
        uint32_t start = c, n = 0, next = 0;
        bool last = false;
        while (std::find(seen.begin(), seen.end(), c) == seen.end()) {
            seen.push_back(c);
            n++;
            if (nextcluster(c, &next) != 0) next = 0;
            if (next != c + 1 || n == maxrun) break;
            c = next;
        }
        if (n == 0) break; // a loop: the end
        last = next == 0;
        buf.resize(size_t(n) * cb);
        bool whole = readat(clusteroff(start), buf.data(), buf.size()) == 0;
        for (uint32_t k = 0; k < n; k++) {
            uint64_t at = clusteroff(start + k);
            uint8_t *p = buf.data() + size_t(k) * cb;
            if (!whole && readat(at, p, cb) != 0) return first && k == 0 ? doserr_nopath : 0;
            if (!take(at, p, cb)) return 0;
        }
        if (last) break;
        c = next;
    }
    return 0;
}

namespace
{

struct rawpieces {
    std::vector<uint8_t> *raw;
    std::vector<uint64_t> *where;
};

void addraw(void *ctx, uint64_t at, const uint8_t *p, size_t k)
{
    auto *r = static_cast<rawpieces *>(ctx);
    if (r->raw->capacity() < r->raw->size() + k * 32) { // room at once, growing by doubling
        r->raw->reserve(std::max(r->raw->capacity() * 2, r->raw->size() + k * 32));
        r->where->reserve(r->raw->capacity() / 32);
    }
    r->raw->insert(r->raw->end(), p, p + k * 32);
    for (size_t i = 0; i < k; i++)
        r->where->push_back(at + i * 32);
}

// The DOS view of the k raw entries at p, written to out (room for k):
// returns how many there are. The name and attribute, and the time and
// date, lie in both records alike and are copied whole.
static_assert(offsetof(dosentry, attr) == 11 && offsetof(dosentry, date) == 14);
static_assert(offsetof(fatdirent, attr) == 11 &&
              offsetof(fatdirent, wdate) == offsetof(fatdirent, wtime) + 2);
size_t makeentries(const fatvol &v, const uint8_t *p, size_t k, dosentry *out)
{
    uint16_t hiword = v.fattype == 32 ? 0xFFFF : 0;
    size_t n = 0;
    for (size_t i = 0; i < k; i++, p += 32) {
        // Every entry is written; a deleted one or a long-name piece is
        // written over by the next.
        dosentry &e = out[n];
        uint8_t first = p[0], attr = p[offsetof(fatdirent, attr)];
        uint16_t hi, lo;
        memcpy(&e, p, 12);
        e.fcbname[0] = char(first == fat_kanji ? fat_deleted : first);
        memcpy(&e.time, p + offsetof(fatdirent, wtime), 4);
        memcpy(&e.size, p + offsetof(fatdirent, size), 4);
        memcpy(&hi, p + offsetof(fatdirent, clushi), 2);
        memcpy(&lo, p + offsetof(fatdirent, cluslo), 2);
        e.cluster = uint32_t(hi & hiword) << 16 | lo;
        n += first != fat_deleted && (attr & 0x3F) != fat_lfn;
    }
    return n;
}

// Appends the DOS view of the k raw entries at p, made a block at a time
// on the stack (a vector's own room would be zeroed first).
void appendentries(const fatvol &v, const uint8_t *p, size_t k, std::vector<dosentry> &out)
{
    constexpr size_t block = 128;
    dosentry made[block];
    for (size_t i = 0; i < k; i += block) {
        size_t n = makeentries(v, p + i * 32, std::min(block, k - i), made);
        out.insert(out.end(), made, made + n);
    }
}

struct entpieces {
    const fatvol *v;
    std::vector<dosentry> *out;
};

void addentries(void *ctx, uint64_t, const uint8_t *p, size_t k)
{
    auto *e = static_cast<entpieces *>(ctx);
    appendentries(*e->v, p, k, *e->out); // the vector's inserts grow it by doubling
}

} // namespace

int fatvol::rawdir(uint32_t cluster, std::vector<uint8_t> &raw, std::vector<uint64_t> &where) const
{
    raw.clear();
    where.clear();
    rawpieces r{&raw, &where};
    return dirpieces(cluster, addraw, &r);
}

int fatvol::direntries(uint32_t cluster, std::vector<dosentry> &out) const
{
    out.clear();
    entpieces e{this, &out};
    return dirpieces(cluster, addentries, &e);
}

void fatentries(const fatvol &v, const std::vector<uint8_t> &raw, std::vector<dosentry> &out)
{
    out.clear();
    out.reserve(raw.size() / 32);
    appendentries(v, raw.data(), raw.size() / 32, out);
}
