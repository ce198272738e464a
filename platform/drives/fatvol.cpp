// Mounting a FAT volume and reading its FAT, chains and directories, with
// every value from the medium checked before it is used.
#include "platform/drives/fatvol.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/drives/fatfs.h"

namespace
{

constexpr uint64_t maxfatbytes = 64u << 20; // larger FATs are not mounted
constexpr size_t maxdirents = 65536;        // DOS never has more in one directory
constexpr size_t maxrunbytes = 64 * 1024;   // most of a directory read at once
constexpr size_t smallfat = 256 * 1024;     // a FAT this small is read whole to be counted

bool pow2(uint32_t v)
{
    return v && !(v & (v - 1));
}

// Geometry from a BPB; false when it is not sane.
bool frombpb(fatvol &v, const uint8_t *sec)
{
    fatbpb b;
    memcpy(&b, sec, sizeof b);
    if (!(b.jump[0] == 0xEB && b.jump[2] == 0x90) && b.jump[0] != 0xE9) return false;
    if ((b.bps != 512 && b.bps != 1024) || !pow2(b.spc) || b.reserved == 0 || b.nfats == 0 ||
        b.nfats > 4 || b.media < 0xF0)
        return false;
    fatext32 x;
    memcpy(&x, sec + fatext32_at, sizeof x);
    v.bps = b.bps;
    v.spc = b.spc;
    v.fatstart = b.reserved;
    v.totalsecs = b.total16 ? b.total16 : b.total32;
    v.fatsz = b.fatsz16 ? b.fatsz16 : x.fatsz32;
    v.rootents = b.fatsz16 ? b.rootents : 0;
    if (v.fatsz == 0 || v.totalsecs == 0 || (b.fatsz16 && v.rootents == 0)) return false;
    uint64_t rootsecs = (uint64_t(v.rootents) * 32 + v.bps - 1) / v.bps;
    uint64_t data = uint64_t(b.reserved) + uint64_t(b.nfats) * v.fatsz;
    v.rootstart = uint32_t(data);
    data += rootsecs;
    if (data >= v.totalsecs) return false;
    v.datastart = uint32_t(data);
    v.clusters = (v.totalsecs - v.datastart) / v.spc;
    if (v.clusters == 0) return false;
    if (b.fatsz16 == 0) {
        v.fattype = 32;
        v.rootclus = x.rootclus;
        v.bootsig = x.bootsig;
        v.backupboot = x.backup < b.reserved ? x.backup : 0;
    } else {
        v.fattype = v.clusters < 4085 ? 12 : v.clusters < 65525 ? 16 : 32;
        if (v.fattype == 32) return false; // a FAT16 layout with too many clusters
        fatext16 e;
        memcpy(&e, sec + fatext16_at, sizeof e);
        v.bootsig = e.bootsig;
    }
    return true;
}

// Geometry of a DOS 1.x disk from the media byte at the start of its FAT.
bool fromdos1(fatvol &v, const uint8_t *fat)
{
    for (const auto &g : dos1geoms) {
        if (fat[0] != g.media || fat[1] != 0xFF || fat[2] != 0xFF) continue;
        v.bps = 512;
        v.spc = g.spc;
        v.fatstart = 1;
        v.fatsz = g.fatsz;
        v.rootents = g.rootents;
        v.totalsecs = g.sectors;
        v.rootstart = 1 + 2 * uint32_t(g.fatsz);
        v.datastart = v.rootstart + g.rootents * 32 / 512;
        v.clusters = (v.totalsecs - v.datastart) / v.spc;
        v.fattype = 12;
        return true;
    }
    return false;
}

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

fatvol::~fatvol()
{
    if (fd >= 0) close(fd);
}

int fatvol::readat(uint64_t off, void *buf, size_t n) const
{
    if (off > size || n > size - off) return abserr_nosector;
    if (inmem) {
        if (int rc = mem.readerr(off, n)) return rc;
        if (n) memcpy(buf, mem.bytes.data() + off, n);
        return 0;
    }
    auto *p = static_cast<uint8_t *>(buf);
    while (n > 0) {
        ssize_t r = pread(fd, p, n, off_t(offset + off));
        if (r <= 0) return (r < 0 && errno == ENOMEDIUM) ? abserr_notready : abserr_nosector;
        p += r;
        off += uint64_t(r);
        n -= size_t(r);
    }
    return 0;
}

int fatvol::writeat(uint64_t off, const void *buf, size_t n) const
{
    if (!writable || inmem || off > size || n > size - off) return doserr_access;
    if (pwrite(fd, buf, n, off_t(offset + off)) != ssize_t(n) || fdatasync(fd) != 0)
        return doserr_access;
    return 0;
}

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

int fatvol::mount(const std::string &path, uint64_t off, bool ro)
{
    offset = off;
    struct stat st;
    bool rofile = stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & 0222);
    writable = !ro && !rofile;
    fd = writable ? open(path.c_str(), O_RDWR | O_CLOEXEC) : -1;
    if (fd < 0) {
        writable = false;
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) return abserr_notready;
    off_t end = lseek(fd, 0, SEEK_END); // block devices have no st_size
    if (end < 0) return errno == ENOMEDIUM ? abserr_notready : abserr_nosector;
    size = uint64_t(end) > off ? uint64_t(end) - off : 0;
    return setup();
}

int fatvol::mountmem(memdisk disk)
{
    mem = std::move(disk);
    inmem = true;
    writable = false;
    offset = 0;
    size = mem.bytes.size();
    return setup();
}

int fatvol::setup()
{
    uint8_t sec[512];
    int rc = readat(0, sec, sizeof sec);
    if (rc != 0) return rc;
    if (!frombpb(*this, sec)) {
        uint8_t fat0[3];
        if (readat(512, fat0, 3) != 0 || !fromdos1(*this, fat0)) return abserr_badmedia;
    }
    uint64_t bytes = uint64_t(fatsz) * bps;
    if (bytes > maxfatbytes) return abserr_badmedia;
    uint64_t entries = fattype == 12 ? bytes * 2 / 3 : bytes * 8 / uint64_t(fattype);
    if (entries < 3) return abserr_badmedia;
    if (uint64_t(clusters) + 2 > entries) clusters = uint32_t(entries - 2);
    if (fattype == 32 && !validcluster(rootclus)) return abserr_badmedia;
    if (uint64_t(fatstart) * bps + bytes > size)
        return abserr_nosector; // the FAT runs past the end of the medium
    fatbytes = size_t(bytes);
    fat.reset(new (std::nothrow) uint8_t[fatbytes]);
    if (!fat) return abserr_badmedia;
    fatread.assign((fatbytes + fatblock - 1) / fatblock, 0);
    freeclus = -1;
    // The rest of the FAT is read when a chain or the free count needs it.
    return loadfat(0, fatblock);
}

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
