// Preservation-format disk images through the disk-image library: the format
// is found by content among the library's image drivers (never its raw,
// floppy, remote or host-directory drivers), and the sectors are read once.
#include "platform/drives/dskimg.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/drives/drvsrc.h"
#include "platform/drives/libdskapi.h"

namespace
{

// The drivers of formats that carry their own structure, tried in this
// order. The headerless ones (raw, logical, simh, nanowasp, myz80, jv3)
// would claim any file, the others are devices or folders.
const char *const formats[] = {"imd",  "tele", "copyqm", "dsk",  "edsk", "apridisk",
                               "ldbs", "qrst", "sap",    "ydsk", "cfi"};

// The longest a decoding may take; a floppy takes milliseconds.
constexpr unsigned decodesecs = 5;

void quiet(const char *) {}
void quietend() {}

// CFI has no signature: the driver is offered only files laid out as CFI
// tracks (a length word, then blocks that fill exactly that length), to the
// end, and is spared the cost (and the memory it loses) of rejecting others.
bool cfilayout(const std::string &path)
{
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> b;
    uint8_t buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0 && b.size() <= dskimg_maxbytes)
        b.insert(b.end(), buf, buf + n);
    fclose(f);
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
bool squeezed(const std::string &path)
{
    uint8_t magic[2] = {};
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return false;
    size_t n = fread(magic, 1, 2, f);
    fclose(f);
    return n == 2 && magic[0] == 0x76 && magic[1] == 0xFF;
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
    size_t unread = 0;
    for (uint64_t s = 0; s < count; s++) {
        uint8_t *at = out->bytes.data() + s * g.dg_secsize;
        if (dsk_lread(d, &g, at, dsk_lsect_t(s)) != DSK_ERR_OK) {
            out->bad[s] = 1;
            unread++;
        }
    }
    // A disk none of whose sectors can be read is no disk.
    return unread == count ? abserr_badmedia : 0;
}

// Decodes the image with the library, in this process: 0, dskimg_notmine or
// an absolute-read error code.
int decode(const std::string &path, memdisk *out)
{
    dsk_reportfunc_set(quiet, quietend);
    for (const char *f : formats) {
        if (strcmp(f, "cfi") == 0 && !cfilayout(path)) continue;
        DSK_PDRIVER d = nullptr;
        if (dsk_open(&d, path.c_str(), f, nullptr) != DSK_ERR_OK || !d) continue;
        int rc = strcmp(dsk_drvname(d), f) == 0 ? readall(d, out) : abserr_badmedia;
        dsk_close(&d);
        return rc;
    }
    return dskimg_notmine;
}

// What the decoding process hands back ahead of the sectors and their marks.
struct reply {
    int32_t rc;
    uint32_t secsize;
    uint64_t count;
};

bool putall(int fd, const void *p, size_t n)
{
    auto *b = static_cast<const uint8_t *>(p);
    while (n > 0) {
        ssize_t w = write(fd, b, n);
        if (w <= 0) return false;
        b += w;
        n -= size_t(w);
    }
    return true;
}

bool getall(int fd, uint64_t at, void *p, size_t n)
{
    auto *b = static_cast<uint8_t *>(p);
    while (n > 0) {
        ssize_t r = pread(fd, b, n, off_t(at));
        if (r <= 0) return false;
        b += r;
        at += uint64_t(r);
        n -= size_t(r);
    }
    return true;
}

// The decoding process: its answer into fd, then gone.
[[noreturn]] void decoder(const std::string &path, int fd)
{
    // None of the program's handlers (the terminal's, the break's) runs
    // here, and keys typed at the terminal signal only the program.
    for (int sig = 1; sig < 32; sig++)
        if (sig != SIGKILL && sig != SIGSTOP) signal(sig, SIG_DFL);
    setpgid(0, 0);
    alarm(decodesecs);
    memdisk d;
    reply r{decode(path, &d), d.secsize, d.bad.size()};
    if (r.rc != 0) r.count = 0;
    bool ok =
        putall(fd, &r, sizeof r) && (r.rc != 0 || (putall(fd, d.bytes.data(), d.bytes.size()) &&
                                                   putall(fd, d.bad.data(), d.bad.size())));
    _exit(ok ? 0 : 1);
}

} // namespace

// The library is not proof against hostile images (a bad TeleDisk header can
// smash its stack), so it decodes in a child process that may die or be
// stopped by the alarm: either is bad media.
int dskimg_read(const std::string &path, memdisk *out)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return dskimg_notmine;
    if (uint64_t(st.st_size) > dskimg_maxbytes || squeezed(path)) return dskimg_notmine;
    int fd = memfd_create("zorvdsk", MFD_CLOEXEC);
    if (fd < 0) return abserr_notready;
    pid_t pid = fork();
    if (pid == 0) decoder(path, fd);
    int status = 0;
    while (pid > 0 && waitpid(pid, &status, 0) < 0 && errno == EINTR)
        ;
    reply r{};
    int rc = abserr_badmedia;
    if (pid > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && getall(fd, 0, &r, sizeof r)) {
        uint64_t bytes = r.count * r.secsize;
        if (r.rc != 0)
            rc = r.rc;
        else if ((r.secsize == 512 || r.secsize == 1024) && bytes <= dskimg_maxbytes) {
            out->secsize = r.secsize;
            out->bytes.resize(size_t(bytes));
            out->bad.resize(size_t(r.count));
            bool got = getall(fd, sizeof r, out->bytes.data(), out->bytes.size()) &&
                       getall(fd, sizeof r + bytes, out->bad.data(), out->bad.size());
            rc = got ? 0 : abserr_badmedia;
        }
    }
    close(fd);
    return rc;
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
    int rc = done == bytes.size() ? dskimg_read("/proc/self/fd/" + std::to_string(fd), out)
                                  : abserr_notready;
    close(fd);
    return rc;
}
