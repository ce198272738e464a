// FAT images and devices as DOS drives: directories found by path, files as
// read-only streams over their cluster chains, and the volume label, the only
// thing ever written.
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unordered_map>

#include "platform/dos/conio.h"
#include "platform/dos/dospath.h"
#include "platform/dos/dosstream.h"
#include "platform/drives/drivemap.h"
#include "platform/drives/dskimg.h"
#include "platform/drives/fatfs.h"
#include "platform/drives/fatvol.h"
#include "platform/drives/flux/flux.h"
#include "platform/drives/packimg.h"

uint64_t fatimg_dirreads = 0;

namespace
{

// A file's bytes, read along its chain; the stream keeps the volume alive.
struct fatio : rawio {
    std::shared_ptr<fatvol> v;
    uint32_t first, size;
    uint64_t pos = 0;
    uint64_t curidx = 0; // index in the chain of cur
    uint32_t cur;

    fatio(std::shared_ptr<fatvol> vol, uint32_t f, uint32_t s)
        : v(std::move(vol)), first(f), size(s), cur(f)
    {
    }

    // The cluster holding chain index idx; false when the chain breaks first.
    bool seekchain(uint64_t idx)
    {
        if (idx < curidx) {
            cur = first;
            curidx = 0;
        }
        while (curidx < idx) {
            uint32_t next;
            if (v->nextcluster(cur, &next) != 0 || next == 0) return false;
            cur = next;
            curidx++;
        }
        return v->validcluster(cur);
    }

    ssize_t read(void *buf, size_t n) override
    {
        auto *p = static_cast<uint8_t *>(buf);
        size_t done = 0;
        uint32_t cb = v->clusterbytes();
        while (done < n && pos < size) {
            if (!seekchain(pos / cb)) {
                errno = EIO;
                return done ? ssize_t(done) : -1;
            }
            uint64_t in = pos % cb;
            uint64_t want = std::min<uint64_t>(uint64_t(n - done), uint64_t(size) - pos);
            uint64_t k = std::min<uint64_t>(want, cb - in);
            // Clusters that follow each other on the disk are read in one go.
            uint32_t last = cur;
            uint64_t lastidx = curidx;
            while (k < want) {
                uint32_t next;
                if (v->nextcluster(last, &next) != 0 || next != last + 1 || !v->validcluster(next))
                    break;
                last = next;
                lastidx++;
                k = std::min<uint64_t>(want, k + cb);
            }
            if (v->readat(v->clusteroff(cur) + in, p + done, size_t(k)) != 0) {
                errno = EIO;
                return done ? ssize_t(done) : -1;
            }
            cur = last;
            curidx = lastidx;
            done += size_t(k);
            pos += k;
        }
        return ssize_t(done);
    }

    ssize_t write(const void *, size_t) override
    {
        errno = EBADF;
        return -1;
    }

    int64_t seek(int64_t off, int whence) override
    {
        int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? int64_t(pos) : int64_t(size);
        if (base + off < 0) {
            errno = EINVAL;
            return -1;
        }
        pos = uint64_t(base + off);
        return int64_t(pos);
    }

    int close() override { return 0; }
};

struct fatimg : drvsrc {
    std::string file;   // the image or device
    std::string member; // the image inside an archive ("": the file itself)
    uint64_t offset;
    bool ro;
    std::shared_ptr<fatvol> vol; // null until the medium is mounted
    // Directories read since the mount, by first cluster (0: the root). A
    // walk searches each directory twice and every path starts at the root.
    std::unordered_map<uint32_t, std::shared_ptr<std::vector<dosentry>>> dircache;
    static constexpr size_t maxcached = 512;
    // Listings the cache let go of that nobody else held, kept with their
    // room for the next ones: every directory of every disk makes one.
    std::vector<decltype(dircache)::node_type> spare;
    static constexpr size_t keptlisting = 1024; // entries; a bigger listing's room goes back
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

    // What the decoders said of the file the last time, while it is unchanged:
    // a damaged image is not unpacked again at every access.
    struct stamp {
        uint64_t ino = 0, size = 0;
        int64_t sec = 0, nsec = 0;
        bool operator==(const stamp &) const = default;
    };
    stamp failedat;
    int failrc = 0;

    int undecodable(int ownrc)
    {
        struct stat st;
        if (stat(file.c_str(), &st) != 0) return abserr_notready;
        stamp now{uint64_t(st.st_ino), uint64_t(st.st_size), int64_t(st.st_mtim.tv_sec),
                  int64_t(st.st_mtim.tv_nsec)};
        if (failrc != 0 && now == failedat) return failrc;
        int rc = decoded(ownrc);
        failrc = rc;
        failedat = now;
        return rc;
    }

    // Mounts the file as a compressed or preservation-format image, read
    // into memory: 0, or an absolute-read error code (ownrc, what the FAT
    // reader said of the file, when no decoder claims it).
    int decoded(int ownrc)
    {
        memdisk d;
        packkind k = member.empty() ? packimg_kind(file) : packkind::archive;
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
            uint32_t hit = subdirnamed(dirstack.size(), ents, want);
            bool loop = hit == vol->rootclus;
            for (uint32_t s : dirstack)
                loop |= s == hit;
            if (!vol->validcluster(hit) || loop) return doserr_nopath;
            dirstack.push_back(hit);
        }
        *cluster = dirstack.empty() ? 0 : dirstack.back();
        return 0;
    }

    // An index of one listing's subdirectory names. Every path starts at the
    // root, so a walk looks a directory's name up in its parent's listing for
    // every search below it; each depth of the path keeps its own.
    struct nameindex {
        std::shared_ptr<const std::vector<dosentry>> of; // held, so its address stays its own
        std::vector<uint32_t> slots; // entry index + 1, 0 for none; linear probing
    };
    std::vector<nameindex> levels;
    static constexpr size_t indexfrom = 16; // smaller listings are looked through

    static bool subdirent(const dosentry &e) { return (e.attr & fa_dir) && !(e.attr & fa_label); }

    static uint32_t namehash(const char n[11])
    {
        uint64_t a;
        uint32_t b;
        memcpy(&a, n, 8);
        memcpy(&b, n + 7, 4);
        return uint32_t(((a ^ uint64_t(b) << 29) * 0x9E3779B97F4A7C15u) >> 32);
    }

    // The first cluster of the first subdirectory entry named want in ents,
    // the listing at depth (0 when there is none).
    uint32_t subdirnamed(size_t depth, const std::shared_ptr<std::vector<dosentry>> &ents,
                         const char want[11])
    {
        const std::vector<dosentry> &v = *ents;
        if (v.size() < indexfrom) {
            for (auto &e : v)
                if (subdirent(e) && memcmp(e.fcbname, want, 11) == 0) return e.cluster;
            return 0;
        }
        if (levels.size() <= depth) levels.resize(depth + 1);
        nameindex &ix = levels[depth];
        if (ix.of != ents) buildindex(ix, ents);
        size_t mask = ix.slots.size() - 1;
        // Entries went in in listing order, so the first one met is the first in the listing.
        for (size_t h = namehash(want) & mask; ix.slots[h]; h = (h + 1) & mask) {
            const dosentry &e = v[ix.slots[h] - 1];
            if (memcmp(e.fcbname, want, 11) == 0) return e.cluster;
        }
        return 0;
    }

    static void buildindex(nameindex &ix, const std::shared_ptr<std::vector<dosentry>> &ents)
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

    // The DOS entries of the directory at cluster c (0: the root), or nullptr
    // when it cannot be read.
    const std::vector<dosentry> *dirents(uint32_t c) { return sharedents(c).get(); }

    // The same entries as held by the cache; a search keeps them alive even
    // when the cache is emptied.
    std::shared_ptr<std::vector<dosentry>> sharedents(uint32_t c)
    {
        auto it = dircache.find(c);
        if (it != dircache.end()) return it->second;
        if (dircache.size() >= maxcached) dropcache();
        // A spare listing's room, or a new one; the spare stays spare until read.
        auto ents =
            spare.empty() ? std::make_shared<std::vector<dosentry>>() : spare.back().mapped();
        if (vol->direntries(c, *ents) != 0) return nullptr;
        fatimg_dirreads++;
        if (spare.empty()) {
            dircache.emplace(c, ents);
        } else {
            auto node = std::move(spare.back());
            spare.pop_back();
            node.key() = c;
            dircache.insert(std::move(node));
        }
        return ents;
    }

    // Empties the cache; a listing no search holds any more is kept as spare room.
    void dropcache()
    {
        for (auto &l : levels)
            l.of.reset();
        while (!dircache.empty()) {
            auto node = dircache.extract(dircache.begin());
            const auto &ents = node.mapped();
            if (spare.size() < maxcached && ents.use_count() == 1 &&
                ents->capacity() <= keptlisting)
                spare.push_back(std::move(node));
        }
    }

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

    // The root's label entry and where it is: 0, or doserr_nofile.
    int labelentry(dosentry *e, uint64_t *at, uint64_t *freeslot)
    {
        std::vector<uint8_t> raw;
        std::vector<uint64_t> where;
        *freeslot = 0;
        if (vol->rawdir(0, raw, where) != 0) return doserr_nopath;
        for (size_t i = 0; i < where.size(); i++) {
            const uint8_t *d = &raw[i * 32];
            if (d[0] == fat_deleted) {
                if (!*freeslot) *freeslot = where[i];
                continue;
            }
            if ((d[11] & 0x3F) == fat_lfn || !(d[11] & fa_label)) continue;
            std::vector<dosentry> one;
            fatentries(*vol, std::vector<uint8_t>(d, d + 32), one);
            if (one.empty()) continue;
            *e = one[0];
            *at = where[i];
            return 0;
        }
        // The end marker's slot, when the root has room after the last entry.
        uint64_t end = where.empty() ? rootbase() : where.back() + 32;
        if (!*freeslot && roomat(end)) *freeslot = end;
        return doserr_nofile;
    }

    uint64_t rootbase() const
    {
        return vol->fattype == 32 ? vol->clusteroff(vol->rootclus)
                                  : uint64_t(vol->rootstart) * vol->bps;
    }

    // Is the byte offset end still inside the root directory's space?
    bool roomat(uint64_t end) const
    {
        if (vol->fattype != 32)
            return end + 32 <= (uint64_t(vol->rootstart) * vol->bps + uint64_t(vol->rootents) * 32);
        // FAT32: inside one of the root's clusters.
        uint32_t c = vol->rootclus;
        for (uint32_t n = 0; c != 0 && n < vol->clusters; n++) {
            uint64_t a = vol->clusteroff(c);
            if (end >= a && end + 32 <= a + vol->clusterbytes()) return true;
            if (vol->nextcluster(c, &c) != 0) break;
        }
        return false;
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
        dosentry e;
        uint64_t at, freeslot;
        int rc = labelentry(&e, &at, &freeslot);
        if (rc == 0)
            rc = vol->writeat(at, name, 11);
        else if (rc == doserr_nofile)
            rc = freeslot ? newlabel(freeslot, name) : doserr_access;
        if (rc == 0) rc = bootlabel(name);
        dropcache(); // the root listing held the old label
        return rc;
    }

    // A new label entry in a free root slot, dated now.
    int newlabel(uint64_t at, const char name[11])
    {
        fatdirent d{};
        memcpy(d.name, name, 11);
        d.attr = fa_label;
        int y, mo, dd, h, mi, s, hu;
        dos_getdate(&y, &mo, &dd);
        dos_gettime(&h, &mi, &s, &hu);
        y = std::clamp(y, 1980, 2107);
        d.wdate = uint16_t(((y - 1980) << 9) | (mo << 5) | dd);
        d.wtime = uint16_t((h << 11) | (mi << 5) | (s / 2));
        return vol->writeat(at, &d, sizeof d);
    }

    // The boot sector's label field, only where the 0x29 signature says it exists.
    int bootlabel(const char name[11])
    {
        if (vol->bootsig != 0x29) return 0;
        int field = vol->fattype == 32 ? label32_at : label16_at;
        int rc = vol->writeat(uint64_t(field), name, 11);
        if (rc == 0 && vol->backupboot)
            rc = vol->writeat(uint64_t(vol->backupboot) * vol->bps + uint64_t(field), name, 11);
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
        return dos_stream(new fatio(vol, e.cluster, e.size), mode, err);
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
