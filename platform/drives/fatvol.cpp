// Mounting a FAT volume: its geometry from the boot sector or the media byte,
// checked before it is used, and bounded reads and writes of its bytes.
#include "platform/drives/fatvol.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/drives/fatfs.h"

namespace
{

constexpr uint64_t maxfatbytes = 64u << 20; // larger FATs are not mounted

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
    return mountfd(fd, writable, off);
}

int fatvol::mountfd(int f, bool rw, uint64_t off)
{
    fd = f;
    writable = rw;
    offset = off;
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
