// FAT images and devices as DOS drives: the medium mounted (raw, compressed
// or in a preservation format), directories found by path, files opened, the
// label read and written.
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/dospath.h"
#include "platform/dos/dosstream.h"
#include "platform/drives/drivemap.h"
#include "platform/drives/dskimg.h"
#include "platform/drives/fatcache.h"
#include "platform/drives/fatfile.h"
#include "platform/drives/fatlabel.h"
#include "platform/drives/fatvol.h"
#include "platform/drives/flux/flux.h"
#include "platform/drives/imdimg.h"
#include "platform/drives/packimg.h"

namespace
{

struct fatimg : drvsrc {
    std::string file;   // the image or device
    std::string member; // the image inside an archive ("": the file itself)
    uint64_t offset;
    bool ro;
    std::shared_ptr<fatvol> vol; // null until the medium is mounted
    fatlistings listings;        // emptied whenever vol changes
    // Room reused from one path lookup to the next.
    std::vector<uint32_t> dirstack;

    fatimg(const std::string &p, uint64_t off, bool r, const std::string &m)
        : file(p), member(m), offset(off), ro(r)
    {
    }

    bool fixed() const override { return false; }

    // Only regular files and block devices are media: a FIFO, socket or
    // character device is never opened (a FIFO would wait for a writer).
    bool medium() const
    {
        struct stat st;
        return stat(file.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISBLK(st.st_mode) ||
               flux_streamfolder(file);
    }

    int ready() override
    {
        if (vol) return 0;
        struct stat st;
        if (member.empty() && stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            return readyfile(st);
        if (!medium()) return abserr_badmedia;
        auto v = std::make_shared<fatvol>();
        int rc = member.empty() ? v->mount(file, offset, ro) : abserr_badmedia;
        dropcache();
        if (rc == 0)
            vol = v;
        else if (rc != abserr_notready && offset == 0)
            rc = undecodable(rc);
        return rc;
    }

    // A plain image file, opened once: the FAT reader, the first bytes that
    // say whether it is compressed, and the decoder process all see that
    // one file through its descriptor, however the path changes meanwhile.
    // (Compressed images and flux stream sets are still unpacked by path.)
    int readyfile(const struct stat &pathst)
    {
        bool rw = !ro && (pathst.st_mode & 0222);
        int fd = rw ? ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK) : -1;
        if (fd < 0) {
            rw = false;
            fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        }
        if (fd < 0) return abserr_notready;
        struct stat st;
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd); // replaced by something else since the look above
            return abserr_badmedia;
        }
        auto v = std::make_shared<fatvol>();
        int rc = v->mountfd(fd, rw, offset);
        dropcache();
        if (rc == 0) {
            vol = v;
            return 0;
        }
        if (rc == abserr_notready || offset != 0) return rc;
        v->fd = -1; // kept here for the decoders
        rc = undecodablefd(fd, rw, st, rc);
        close(fd);
        return rc;
    }

    // What the decoders said of the file the last time, while it is unchanged:
    // a damaged image is not unpacked again at every access.
    struct stamp {
        uint64_t ino = 0, size = 0;
        int64_t sec = 0, nsec = 0;
        bool operator==(const stamp &) const = default;
    };
    stamp failedat;
    int failrc = 0;

    static stamp stampof(const struct stat &st)
    {
        return stamp{uint64_t(st.st_ino), uint64_t(st.st_size), int64_t(st.st_mtim.tv_sec),
                     int64_t(st.st_mtim.tv_nsec)};
    }

    // What decode() gives for the file of status st, or what it gave the
    // last time when that failed and the file is unchanged.
    template <class F> int remembered(const struct stat &st, F decode)
    {
        stamp now = stampof(st);
        if (failrc != 0 && now == failedat) return failrc;
        int rc = decode();
        failrc = rc;
        failedat = now;
        return rc;
    }

    int undecodable(int ownrc)
    {
        struct stat st;
        if (stat(file.c_str(), &st) != 0) return abserr_notready;
        return remembered(st, [&] { return decoded(ownrc); });
    }

    int undecodablefd(int fd, bool rw, const struct stat &st, int ownrc)
    {
        return remembered(st, [&] { return decodedfd(fd, rw, st, ownrc); });
    }

    // decoded() for the plain image file open on fd: its first bytes say
    // whether it is compressed; any other is handed to the decoder process
    // read-only, once, where the first decoder to know it claims it.
    int decodedfd(int fd, bool rw, const struct stat &st, int ownrc)
    {
        uint8_t head[8];
        ssize_t n = pread(fd, head, sizeof head, 0);
        packkind k = n > 0 ? packimg_kindhead(file, head, size_t(n)) : packkind::none;
        int cyl, side;
        std::string base = file.substr(file.rfind('/') + 1);
        if (k != packkind::none || uint64_t(st.st_size) > dskimg_maxbytes ||
            flux_streamname(base, &cyl, &side))
            return decoded(ownrc, k); // by path: archives, large flux images, stream sets
        int rofd = rw ? ::open(("/proc/self/fd/" + std::to_string(fd)).c_str(),
                               O_RDONLY | O_CLOEXEC | O_NONBLOCK)
                      : fd;
        if (rofd < 0) return abserr_notready;
        memdisk d;
        // Only an ImageDisk image is answered with a plan, laid out here from
        // the file: it alone is worth reading while the decoder works.
        int rc = dskimg_readfd(rofd, &d, n > 0 && imdimg_known(head, size_t(n)));
        if (rofd != fd) close(rofd);
        if (rc != 0) return rc == dskimg_notmine ? ownrc : rc;
        return mountdisk(std::move(d));
    }

    // Mounts the file as a compressed or preservation-format image, read
    // into memory: 0, or an absolute-read error code (ownrc, what the FAT
    // reader said of the file, when no decoder claims it).
    int decoded(int ownrc)
    {
        return decoded(ownrc, member.empty() ? packimg_kind(file) : packkind::archive);
    }

    int decoded(int ownrc, packkind k)
    {
        memdisk d;
        if (k == packkind::none) {
            int rc = flux_decodepath(file, &d);
            if (rc == flux_notmine) rc = dskimg_read(file, &d);
            if (rc != 0) return rc == dskimg_notmine ? ownrc : rc;
            return mountdisk(std::move(d));
        }
        std::string m = member;
        if (k == packkind::archive && m.empty()) {
            std::vector<std::string> names;
            int rc = packimg_members(file, &names);
            if (rc != 0) return rc;
            m = names[0];
        }
        memdisk raw;
        int rc = packimg_load(file, k, m, &raw.bytes);
        if (rc != 0) return rc;
        // A raw image inside stays on the FAT reader; anything else may be
        // a preservation format.
        auto v = std::make_shared<fatvol>();
        rc = v->mountmem(std::move(raw));
        if (rc == 0) {
            vol = v;
            return 0;
        }
        int drc = dskimg_readmem(v->mem.bytes, &d);
        if (drc != 0) return drc == dskimg_notmine ? rc : drc;
        return mountdisk(std::move(d));
    }

    int mountdisk(memdisk d)
    {
        auto v = std::make_shared<fatvol>();
        int rc = v->mountmem(std::move(d));
        if (rc == 0) vol = v;
        return rc;
    }

    // The first cluster of the directory at path (0: the root): 0 or doserr_nopath.
    // Directories already on the way may not come again, so a directory that
    // contains itself or an ancestor ends the path.
    int finddir(const dospath &p, size_t ncomps, uint32_t *cluster)
    {
        dirstack.clear();
        for (size_t i = 0; i < ncomps; i++) {
            const std::string &c = p.comps[i];
            if (c == ".") continue;
            if (c == "..") {
                if (!dirstack.empty()) dirstack.pop_back();
                continue;
            }
            char want[11];
            std::shared_ptr<std::vector<dosentry>> ents;
            if (!fcbform(c, want) || !(ents = sharedents(dirstack.empty() ? 0 : dirstack.back())))
                return doserr_nopath;
            uint32_t hit = listings.names.subdirnamed(dirstack.size(), ents, want);
            bool loop = hit == vol->rootclus;
            for (uint32_t s : dirstack)
                loop |= s == hit;
            if (!vol->validcluster(hit) || loop) return doserr_nopath;
            dirstack.push_back(hit);
        }
        *cluster = dirstack.empty() ? 0 : dirstack.back();
        return 0;
    }

    // The DOS entries of the directory at cluster c (0: the root), or nullptr
    // when it cannot be read.
    const std::vector<dosentry> *dirents(uint32_t c) { return sharedents(c).get(); }

    // The same entries as held by the cache; a search keeps them alive even
    // when the cache is emptied.
    std::shared_ptr<std::vector<dosentry>> sharedents(uint32_t c) { return listings.get(*vol, c); }

    void dropcache() { listings.drop(); }

    int sharedlist(const dospath &dir, std::shared_ptr<const std::vector<dosentry>> *out) override
    {
        if (ready() != 0) return doserr_notready;
        uint32_t c;
        int rc = finddir(dir, dir.comps.size(), &c);
        if (rc != 0) return rc;
        auto ents = sharedents(c);
        if (!ents) return doserr_nopath;
        *out = std::move(ents);
        return 0;
    }

    int absread(uint32_t sector, void *buf) override
    {
        int rc = ready();
        if (rc != 0) return rc;
        if (sector >= vol->totalsecs) return abserr_nosector;
        return vol->readat(uint64_t(sector) * vol->bps, buf, vol->bps);
    }

    int space(diskspace *out) override
    {
        if (ready() != 0) return doserr_notready;
        out->spc = vol->spc;
        out->bps = vol->bps;
        if (vol->freecount(&out->freeclus) != 0) return doserr_notready;
        out->totclus = vol->clusters;
        return 0;
    }

    int getlabel(dosentry *out) override
    {
        if (ready() != 0) return doserr_notready;
        // The root as the searches read it: the label costs no second reading.
        const std::vector<dosentry> *root = dirents(0);
        if (!root) return doserr_nopath;
        for (const dosentry &e : *root)
            if (e.attr & fa_label) {
                *out = e;
                return 0;
            }
        return doserr_nofile;
    }

    int putlabel(const char label[11]) override
    {
        if (ready() != 0) return doserr_notready;
        if (!vol->writable) return doserr_access;
        char name[11];
        for (int i = 0; i < 11; i++)
            name[i] = dosupper(label[i]);
        int rc = fatlabel_write(*vol, name);
        dropcache(); // the root listing held the old label
        return rc;
    }

    FILE *open(const dospath &path, const char *mode, int *err) override
    {
        int flags;
        if (!dos_modeflags(mode, &flags)) return *err = 12, nullptr;
        if ((flags & (O_WRONLY | O_RDWR)) != 0) return *err = doserr_access, nullptr;
        if (ready() != 0) return *err = doserr_notready, nullptr;
        dosentry e;
        int rc = findfile(path, &e);
        if (rc != 0) return *err = rc, nullptr;
        return fatfile_open(vol, e.cluster, e.size, mode, err);
    }

    // The directory entry of the file at path: 0, doserr_nofile or doserr_nopath.
    int findfile(const dospath &path, dosentry *out)
    {
        char want[11];
        uint32_t c;
        if (path.comps.empty() || !fcbform(path.comps.back(), want)) return doserr_nofile;
        if (finddir(path, path.comps.size() - 1, &c) != 0) return doserr_nopath;
        const std::vector<dosentry> *ents = dirents(c);
        if (!ents) return doserr_nopath;
        for (auto &e : *ents)
            if (memcmp(e.fcbname, want, 11) == 0) {
                if (e.attr & (fa_dir | fa_label)) return doserr_access;
                *out = e;
                return 0;
            }
        return doserr_nofile;
    }

    int rename(const dospath &, const dospath &) override { return doserr_access; }
    int unlink(const dospath &) override { return doserr_access; }
    int hostpath(const dospath &, bool, std::string *) override { return doserr_access; }

    int image(imageinfo *out) override
    {
        if (int rc = ready()) return rc;
        *out = imageinfo{};
        out->path = file;
        if (vol->inmem) {
            out->sectors = std::make_shared<const std::vector<uint8_t>>(vol->mem.bytes);
        } else {
            out->raw = true;
            out->offset = vol->offset;
            out->size = vol->size;
        }
        return 0;
    }

    void reset() override
    {
        vol.reset();
        dropcache();
        failrc = 0;
    }
};

} // namespace

drvsrc *fatimg_new(const std::string &path, uint64_t offset, bool ro, const std::string &member)
{
    return new fatimg(path, offset, ro, member);
}
