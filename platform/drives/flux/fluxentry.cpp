// The flux readers' entries: an image on a descriptor or in memory, and
// the files a path names (an image, or a KryoFlux folder or stream file).
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/drives/drvsrc.h"
#include "platform/drives/flux/flux.h"
#include "platform/drives/flux/fluxint.h"
#include "platform/sandbox/sandbox.h"

namespace
{

int readin(const fluxin &in, memdisk *out)
{
    int rc = scp_read(in, out);
    if (rc == flux_notmine) rc = hfe_read(in, out);
    return rc == flux_notmine ? kfset_read(in, out) : rc;
}

// The stream files of the folder dir, opened: false when there are too many.
bool openset(const std::string &dir, std::vector<kfstreamfile> *set)
{
    DIR *d = opendir(dir.c_str());
    if (!d) return false;
    bool ok = true;
    while (struct dirent *e = readdir(d)) {
        kfstreamfile f;
        if (!flux_streamname(e->d_name, &f.cyl, &f.head)) continue;
        if (set->size() >= 2 * sectorstore::maxcyl) {
            ok = false;
            break;
        }
        f.fd = open((dir + "/" + e->d_name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat st;
        if (f.fd >= 0 && fstat(f.fd, &st) == 0 && S_ISREG(st.st_mode))
            set->push_back(f);
        else if (f.fd >= 0)
            close(f.fd);
    }
    closedir(d);
    return ok;
}

int readset(const std::string &dir, memdisk *out)
{
    std::vector<kfstreamfile> set;
    int rc = openset(dir, &set) ? flux_readstreams(set, out) : abserr_badmedia;
    for (auto &f : set)
        close(f.fd);
    return rc;
}

// Does the file at path begin with an out-of-band block, as streams do?
bool streamstart(const std::string &path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    uint8_t b[2] = {};
    bool ok = pread(fd, b, 2, 0) == 2 && b[0] == 0x0D && b[1] >= 1 && b[1] <= 4;
    close(fd);
    return ok;
}

// The folder of the KryoFlux set path stands for, or "" when it is none.
std::string setfolder(const std::string &path)
{
    if (flux_streamfolder(path)) return path;
    size_t slash = path.rfind('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    int c, h;
    if (!flux_streamname(base, &c, &h) || !streamstart(path)) return "";
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool putall(int fd, const void *p, size_t n)
{
    auto *b = static_cast<const uint8_t *>(p);
    while (n > 0) {
        ssize_t w = write(fd, b, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        b += w;
        n -= size_t(w);
    }
    return true;
}

void put32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = uint8_t(v >> (8 * i));
}

// The streams of set packed into a file in memory (see kfset_magic): its
// descriptor, or -1 when they cannot be read or are too big together.
int packset(const std::vector<kfstreamfile> &set)
{
    std::vector<uint8_t> head(12 + 8 * set.size(), 0);
    memcpy(head.data(), kfset_magic, 8);
    put32(&head[8], uint32_t(set.size()));
    uint64_t total = 0;
    for (size_t i = 0; i < set.size(); i++) {
        struct stat st;
        if (fstat(set[i].fd, &st) != 0 || uint64_t(st.st_size) > UINT32_MAX) return -1;
        total += uint64_t(st.st_size);
        uint8_t *e = &head[12 + 8 * i];
        e[0] = uint8_t(set[i].cyl);
        e[1] = uint8_t(set[i].head);
        put32(e + 4, uint32_t(st.st_size));
    }
    if (total > flux_maxset) return -1;
    int fd = memfd_create("kryoflux-set", MFD_CLOEXEC);
    bool ok = fd >= 0 && putall(fd, head.data(), head.size());
    std::vector<uint8_t> buf(1 << 20);
    for (size_t i = 0; ok && i < set.size(); i++) {
        uint64_t size = le32(&head[12 + 8 * i + 4]);
        for (uint64_t at = 0; ok && at < size;) {
            ssize_t r = pread(set[i].fd, buf.data(),
                              size_t(std::min<uint64_t>(buf.size(), size - at)), off_t(at));
            ok = r > 0 && putall(fd, buf.data(), size_t(r));
            at += r > 0 ? uint64_t(r) : 0;
        }
    }
    if (!ok && fd >= 0) close(fd);
    return ok ? fd : -1;
}

// Does the regular file open on fd begin with an SCP or HFE magic?
bool fluxmagic(int fd)
{
    struct stat st;
    char m[8] = {};
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && pread(fd, m, 8, 0) >= 3 &&
           (memcmp(m, "SCP", 3) == 0 || memcmp(m, "HXCPICFE", 8) == 0);
}

} // namespace

int flux_decodepath(const std::string &path, memdisk *out)
{
    std::string dir = setfolder(path);
    int fd = -1;
    if (!dir.empty()) {
        std::vector<kfstreamfile> set;
        fd = openset(dir, &set) && !set.empty() ? packset(set) : -1;
        for (auto &f : set)
            close(f.fd);
        if (fd < 0) return abserr_badmedia;
    } else {
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return flux_notmine;
        if (!fluxmagic(fd)) {
            close(fd);
            return flux_notmine;
        }
    }
    // Flux images are decoded, never planned: nothing to read ahead here.
    int rc = sandbox_decode(fd, out, false);
    close(fd);
    return rc == sandbox_notmine ? abserr_badmedia : rc;
}

int flux_read(int fd, memdisk *out)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return flux_notmine;
    uint64_t size = uint64_t(st.st_size);
    // A small image (every HFE image is one) is read through a private
    // read-only mapping, its cells not copied at all: should the file shrink
    // meanwhile, the fault ends the decoder process (bad media).
    if (size > 0 && size <= flux_maxmapped) {
        void *m = mmap(nullptr, size_t(size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (m != MAP_FAILED) {
            int rc = readin(fluxin{-1, static_cast<const uint8_t *>(m), size}, out);
            munmap(m, size_t(size));
            return rc;
        }
    }
    return readin(fluxin{fd, nullptr, size}, out);
}

int flux_readmem(const uint8_t *bytes, size_t n, memdisk *out)
{
    return readin(fluxin{-1, bytes, n}, out);
}

bool flux_streamname(const std::string &name, int *cyl, int *head)
{
    // track, two or three digits, a dot, 0 or 1, ".raw"
    if (name.size() < 13 || name.compare(0, 5, "track") != 0) return false;
    size_t i = 5;
    int c = 0;
    while (i < name.size() && isdigit(static_cast<unsigned char>(name[i])) && i < 8)
        c = c * 10 + (name[i++] - '0');
    if (i < 7 || (name.compare(i, std::string::npos, ".0.raw") != 0 &&
                  name.compare(i, std::string::npos, ".1.raw") != 0))
        return false;
    if (c >= sectorstore::maxcyl) return false;
    *cyl = c;
    *head = name[i + 1] - '0';
    return true;
}

bool flux_streamfolder(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           stat((path + "/track00.0.raw").c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int flux_readpath(const std::string &path, memdisk *out)
{
    std::string dir = setfolder(path);
    if (!dir.empty()) return readset(dir, out);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return flux_notmine;
    int rc = flux_read(fd, out);
    close(fd);
    return rc;
}
