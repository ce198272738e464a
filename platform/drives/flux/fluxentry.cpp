// The flux readers' entries: an image on a descriptor or in memory, and
// the files a path names (an image, or a KryoFlux folder or stream file).
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/drives/drvsrc.h"
#include "platform/drives/flux/flux.h"
#include "platform/drives/flux/fluxint.h"

namespace
{

int readin(const fluxin &in, memdisk *out)
{
    int rc = scp_read(in, out);
    return rc == flux_notmine ? hfe_read(in, out) : rc;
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

} // namespace

int flux_read(int fd, memdisk *out)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return flux_notmine;
    return readin(fluxin{fd, nullptr, uint64_t(st.st_size)}, out);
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
    if (flux_streamfolder(path)) return readset(path, out);
    size_t slash = path.rfind('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    int c, h;
    if (flux_streamname(base, &c, &h) && streamstart(path))
        return readset(slash == std::string::npos ? "." : path.substr(0, slash), out);
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return flux_notmine;
    int rc = flux_read(fd, out);
    close(fd);
    return rc;
}
