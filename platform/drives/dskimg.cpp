// Preservation-format disk images through the disk-image library: the format
// is found by content among the library's image drivers (never its raw,
// floppy, remote or host-directory drivers), and the sectors are read once.
#include "platform/drives/dskimg.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/drives/drvsrc.h"
#include "platform/drives/libdskapi.h"
#include "platform/drives/secplan.h"
#include "platform/sandbox/decoders.h"
#include "platform/sandbox/sandbox.h"

namespace
{

// The drivers of formats that carry their own structure, tried in this
// order. The headerless ones (raw, logical, simh, nanowasp, myz80, jv3)
// would claim any file, the others are devices or folders.
// ImageDisk has a reader of its own (imdimg.cpp), tried before these.
const char *const formats[] = {"tele", "copyqm", "dsk", "edsk", "apridisk",
                               "ldbs", "qrst",   "sap", "ydsk", "cfi"};

void quiet(const char *) {}
void quietend() {}

// The image's bytes, up to dskimg_maxbytes (false when it is larger). A
// device or other special file gives no bytes: its size says nothing.
bool readimage(int fd, filebytes *b)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || uint64_t(st.st_size) > dskimg_maxbytes) return false;
    if (S_ISREG(st.st_mode)) return secplan_readfile(fd, dskimg_maxbytes, b);
    b->clear();
    return true;
}

// CFI has no signature: the driver is offered only files laid out as CFI
// tracks (a length word, then blocks that fill exactly that length), to the
// end, and is spared the cost (and the memory it loses) of rejecting others.
bool cfilayout(const filebytes &b)
{
    auto word = [&](size_t at) { return size_t(b[at] | (b[at + 1] << 8)); };
    size_t pos = 0, tracks = 0;
    while (pos < b.size()) {
        if (pos + 2 > b.size() || ++tracks > 512) return false;
        size_t len = word(pos), at = pos + 2, end = at + len;
        if (len == 0 || end > b.size()) return false;
        while (at < end) {
            if (at + 2 > end) return false;
            size_t w = word(at);
            at += (w & 0x8000) ? 3 : 2 + w;
        }
        if (at != end) return false;
        pos = end;
    }
    return tracks > 0;
}

// Squeezed files would be unpacked by the library into a host file of any size.
bool squeezed(const filebytes &b)
{
    return b.size() >= 2 && b[0] == 0x76 && b[1] == 0xFF;
}

// DOS 1.x floppies have no BPB: their format is the media byte that starts
// the FAT (physical sector 2 of the first track).
struct dos1format {
    uint8_t media;
    dsk_format_t format;
};
constexpr dos1format dos1formats[] = {
    {0xFE, FMT_160K}, {0xFC, FMT_180K}, {0xFF, FMT_320K}, {0xFD, FMT_360K}};

bool hasbpb(DSK_PDRIVER d, const DSK_GEOMETRY &g)
{
    uint8_t boot[1024];
    if (g.dg_secsize > sizeof boot || dsk_lread(d, &g, boot, 0) != DSK_ERR_OK) return false;
    return (boot[0] == 0xEB && boot[2] == 0x90) || boot[0] == 0xE9;
}

bool dos1geometry(DSK_PDRIVER d, DSK_GEOMETRY *g)
{
    for (const dos1format &f : dos1formats) {
        DSK_GEOMETRY t;
        uint8_t fat[512];
        if (dg_stdformat(&t, f.format, nullptr, nullptr) != DSK_ERR_OK ||
            dsk_pread(d, &t, fat, 0, 0, 2) != DSK_ERR_OK)
            continue;
        if (fat[0] == f.media && fat[1] == 0xFF && fat[2] == 0xFF) {
            *g = t;
            return true;
        }
    }
    return false;
}

// The sectors of an opened image into *out: 0 or abserr_badmedia.
int readall(DSK_PDRIVER d, memdisk *out)
{
    DSK_GEOMETRY g;
    bool known = dsk_getgeom(d, &g) == DSK_ERR_OK;
    if (known) g.dg_sidedness = SIDES_ALT;
    if ((!known || !hasbpb(d, g)) && !dos1geometry(d, &g) && !known) return abserr_badmedia;
    if (g.dg_secsize != 512 && g.dg_secsize != 1024) return abserr_badmedia;
    uint64_t count = uint64_t(g.dg_cylinders) * g.dg_heads * g.dg_sectors;
    if (count == 0 || count * g.dg_secsize > dskimg_maxbytes) return abserr_badmedia;
    out->secsize = uint32_t(g.dg_secsize);
    out->bytes.assign(size_t(count * g.dg_secsize), 0);
    out->bad.assign(size_t(count), 0);
    // Whole tracks where they read (far quicker through the library), a
    // track with an unreadable sector again sector by sector.
    size_t unread = 0;
    const uint64_t pertrack = g.dg_sectors, tracks = uint64_t(g.dg_cylinders) * g.dg_heads;
    for (uint64_t t = 0; t < tracks; t++) {
        uint8_t *at = out->bytes.data() + t * pertrack * g.dg_secsize;
        if (dsk_ltread(d, &g, at, dsk_ltrack_t(t)) == DSK_ERR_OK) continue;
        for (uint64_t s = t * pertrack; s < (t + 1) * pertrack; s++) {
            uint8_t *sec = out->bytes.data() + s * g.dg_secsize;
            if (dsk_lread(d, &g, sec, dsk_lsect_t(s)) != DSK_ERR_OK) {
                memset(sec, 0, g.dg_secsize);
                out->bad[s] = 1;
                unread++;
            }
        }
    }
    // A disk none of whose sectors can be read is no disk.
    return unread == count ? abserr_badmedia : 0;
}

} // namespace

void dskimg_prepare()
{
    dsk_reportfunc_set(quiet, quietend);
    DSK_GEOMETRY g;
    dg_stdformat(&g, FMT_180K, nullptr, nullptr);
}

int dskimg_decode(int fd, memdisk *out)
{
    filebytes b;
    if (!readimage(fd, &b) || squeezed(b)) return dskimg_notmine;
    const char *name = sb_fdname(fd);
    dsk_reportfunc_set(quiet, quietend);
    for (const char *f : formats) {
        if (strcmp(f, "cfi") == 0 && !cfilayout(b)) continue;
        DSK_PDRIVER d = nullptr;
        if (dsk_open(&d, name, f, nullptr) != DSK_ERR_OK || !d) continue;
        int rc = strcmp(dsk_drvname(d), f) == 0 ? readall(d, out) : abserr_badmedia;
        dsk_close(&d);
        return rc;
    }
    return dskimg_notmine;
}

// The library is not proof against hostile images (a bad TeleDisk header can
// smash its stack): they are decoded in the sandboxed decoder process, whose
// death or stall is bad media.
int dskimg_read(const std::string &path, memdisk *out)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return dskimg_notmine;
    if (uint64_t(st.st_size) > dskimg_maxbytes) return dskimg_notmine;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return abserr_notready;
    int rc = dskimg_readfd(fd, out);
    close(fd);
    return rc;
}

int dskimg_readfd(int fd, memdisk *out, bool mayplan)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return dskimg_notmine;
    if (uint64_t(st.st_size) > dskimg_maxbytes) return dskimg_notmine;
    int rc = sandbox_decode(fd, out, mayplan);
    return rc == sandbox_notmine ? dskimg_notmine : rc;
}

int dskimg_readmem(const std::vector<uint8_t> &bytes, memdisk *out)
{
    int fd = memfd_create("zorvimg", MFD_CLOEXEC);
    if (fd < 0) return abserr_notready;
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t w = write(fd, bytes.data() + done, bytes.size() - done);
        if (w <= 0) break;
        done += size_t(w);
    }
    int rc = done == bytes.size() ? sandbox_decode(fd, out) : abserr_notready;
    close(fd);
    return rc == sandbox_notmine ? dskimg_notmine : rc;
}
