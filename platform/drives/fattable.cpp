// The file allocation table of a mounted FAT volume: entries read as chains
// reach them, chains followed with every value checked, and the free count.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "platform/drives/fatvol.h"

namespace
{

constexpr size_t smallfat = 256 * 1024; // a FAT this small is read whole to be counted

// Are the FAT bytes [at, at + n) in memory? Reads their blocks when not.
bool fatin(const fatvol &v, size_t at, size_t n)
{
    if (v.fatread[at / fatvol::fatblock] && v.fatread[(at + n - 1) / fatvol::fatblock]) return true;
    return v.loadfat(at, at + n) == 0;
}

// The zero entries among the entries of bytes [from, to) of a FAT16 or
// FAT32, found at p (which holds byte from); entries 0 and 1 are no clusters.
// Runs of a fixed length let the compiler count several entries at once.
template <typename T> uint64_t zeroentries(const uint8_t *p, size_t from, size_t to, T mask)
{
    constexpr size_t run = 64;
    size_t first = std::max(from, 2 * sizeof(T));
    if (to <= first) return 0;
    const uint8_t *q = p + (first - from);
    size_t count = (to - first) / sizeof(T), i = 0;
    uint64_t n = 0;
    for (; i + run <= count; i += run) {
        uint32_t k = 0;
        for (size_t j = 0; j < run; j++) {
            T e;
            memcpy(&e, q + (i + j) * sizeof(T), sizeof e);
            k += (e & mask) == 0;
        }
        n += k;
    }
    for (; i < count; i++) {
        T e;
        memcpy(&e, q + i * sizeof(T), sizeof e);
        n += (e & mask) == 0;
    }
    return n;
}

uint64_t zeroentries(const fatvol &v, const uint8_t *p, size_t from, size_t to)
{
    return v.fattype == 32 ? zeroentries<uint32_t>(p, from, to, 0x0FFFFFFF)
                           : zeroentries<uint16_t>(p, from, to, 0xFFFF);
}

// A big FAT (FAT32 beyond smallfat): the free clusters counted piece by
// piece. Blocks already in memory are counted there; the others are read one
// at a time into a passing buffer, counted while it is still in the cache
// and left unread, so the FAT is never taken into memory whole just to be
// counted. (Measured here: reading is quicker than mapping the bytes, whose
// pages cost more to set up and take down than the copy; and in a new
// process, reads into a buffer of 128 KB or more ran several times slower
// than into one block's.) 0 or a read error.
int streamfree(const fatvol &v, size_t end, uint64_t *out)
{
    static std::unique_ptr<uint8_t[]> buf; // one block
    uint64_t n = 0;
    for (size_t b = 0; b * fatvol::fatblock < end; b++) {
        size_t from = b * fatvol::fatblock, to = std::min(end, from + fatvol::fatblock);
        if (v.fatread[b]) {
            n += zeroentries(v, v.fat.get() + from, from, to);
            continue;
        }
        if (!buf) buf.reset(new (std::nothrow) uint8_t[fatvol::fatblock]);
        if (!buf) return abserr_nosector;
        int rc = v.readat(uint64_t(v.fatstart) * v.bps + from, buf.get(), to - from);
        if (rc != 0) return rc;
        n += zeroentries(v, buf.get(), from, to);
    }
    *out = n;
    return 0;
}

// The zero entries of clusters 2 .. clusters+1, straight from the FAT's bytes
// (all of them in memory).
uint64_t countfree(const fatvol &v)
{
    const uint8_t *p = v.fat.get();
    size_t last = size_t(v.clusters) + 2;
    uint64_t n = 0;
    if (v.fattype != 12) {
        n = zeroentries(v, p, 0, last * size_t(v.fattype / 8));
    } else {
        for (size_t c = 2; c < last; c++) {
            size_t at = c + c / 2;
            uint32_t w = p[at] | (p[at + 1] << 8);
            n += ((c & 1) ? w >> 4 : w & 0x0FFF) == 0;
        }
    }
    return n;
}

} // namespace

uint32_t fatvol::fatget(uint32_t c) const
{
    if (fattype == 12) {
        size_t at = size_t(c) + c / 2;
        if (at + 1 >= fatbytes || !fatin(*this, at, 2)) return 0x0FF7;
        uint32_t w = uint32_t(fat[at]) | uint32_t(fat[at + 1]) << 8;
        return (c & 1) ? w >> 4 : w & 0x0FFF;
    }
    if (fattype == 16) {
        size_t at = size_t(c) * 2;
        if (at + 1 >= fatbytes || !fatin(*this, at, 2)) return 0xFFF7;
        return uint32_t(fat[at] | (fat[at + 1] << 8));
    }
    size_t at = size_t(c) * 4;
    if (at + 3 >= fatbytes || !fatin(*this, at, 4)) return 0x0FFFFFF7;
    uint32_t w;
    memcpy(&w, &fat[at], 4);
    return w & 0x0FFFFFFF;
}

int fatvol::loadfat(size_t from, size_t to) const
{
    to = std::min(to, fatbytes);
    for (size_t b = from / fatblock; b * fatblock < to;) {
        if (fatread[b]) {
            b++;
            continue;
        }
        size_t e = b; // one read for the run of blocks not read yet
        while (e * fatblock < to && !fatread[e])
            e++;
        size_t start = b * fatblock, end = std::min(e * fatblock, fatbytes);
        int rc = readat(uint64_t(fatstart) * bps + start, fat.get() + start, end - start);
        if (rc != 0) return rc;
        std::fill(fatread.begin() + std::ptrdiff_t(b), fatread.begin() + std::ptrdiff_t(e), 1);
        b = e;
    }
    return 0;
}

int fatvol::freecount(uint64_t *out) const
{
    if (freeclus < 0) {
        size_t n = size_t(clusters) + 2; // entries 0 and 1 are no clusters
        size_t end = fattype == 12 ? n + n / 2 + 1 : n * size_t(fattype / 8);
        end = std::min(end, fatbytes);
        uint64_t count = 0;
        if (fattype == 12 || end <= smallfat) {
            // A small FAT is kept: the chains of the walk that follows use it.
            int rc = loadfat(0, end);
            if (rc != 0) return rc;
            count = countfree(*this);
        } else {
            int rc = streamfree(*this, end, &count);
            if (rc != 0) return rc;
        }
        freeclus = int64_t(count);
    }
    *out = uint64_t(freeclus);
    return 0;
}

bool fatvol::endofchain(uint32_t v) const
{
    return v >= (fattype == 12 ? 0xFF8u : fattype == 16 ? 0xFFF8u : 0x0FFFFFF8u);
}

int fatvol::nextcluster(uint32_t c, uint32_t *next) const
{
    uint32_t v = fatget(c);
    if (endofchain(v)) {
        *next = 0;
        return 0;
    }
    if (!validcluster(v)) return doserr_nopath;
    *next = v;
    return 0;
}
