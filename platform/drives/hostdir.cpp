// Host directory drives: a Linux folder shown as a fixed DOS disk, with
// upper-cased 8.3 names or NAME~N.EXT aliases, DOS attributes from the file
// type, mode and leading dot, names resolved case-insensitively, and the
// label the drive map gives.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <unordered_map>

#include "platform/dos/dospath.h"
#include "platform/dos/dosstream.h"
#include "platform/drives/drivemap.h"
#include "platform/sys/clock.h"
#include "platform/sys/hostname.h"
#include "platform/term/keyq.h"

namespace
{

// The sorted host names of one directory (without . and ..); false when it cannot be read.
bool hostnames(const std::string &dir, std::vector<std::string> *out)
{
    DIR *d = opendir(dir.c_str());
    if (!d) return false;
    out->clear();
    while (struct dirent *e = readdir(d))
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) out->push_back(e->d_name);
    closedir(d);
    std::sort(out->begin(), out->end());
    return true;
}

bool asciieq(const std::string &a, const std::string &b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); i++)
        if (dosupper(a[i]) != dosupper(b[i])) return false;
    return true;
}

// One host folder as the searches see it: its host names in byte order,
// their DOS names, and (once a search asks) its DOS entries.
struct hostlisting {
    std::vector<std::string> names, dos;
    std::shared_ptr<const std::vector<dosentry>> ents;
};

// The folders read since the last disk reset, change through the drive or
// key wait, by host path. Writing streams share it, so their writes empty it.
struct hostcache {
    std::unordered_map<std::string, std::shared_ptr<hostlisting>> dirs;
    uint64_t waits = 0; // kq_waits when it was filled
    static constexpr size_t maxdirs = 512;

    void clear() { dirs.clear(); }
};

// A writing stream's bytes: each write and the close empty the folder cache.
struct changeio : rawio {
    rawio *io;
    std::shared_ptr<hostcache> cache;

    changeio(rawio *in, std::shared_ptr<hostcache> c) : io(in), cache(std::move(c)) {}
    ~changeio() override { delete io; }
    ssize_t read(void *buf, size_t n) override { return io->read(buf, n); }
    ssize_t write(const void *buf, size_t n) override
    {
        cache->clear();
        return io->write(buf, n);
    }
    int64_t seek(int64_t off, int whence) override { return io->seek(off, whence); }
    int close() override
    {
        cache->clear();
        return io->close();
    }
    int fd() const override { return io->fd(); }
};

struct hostdir : drvsrc {
    std::string root;  // host path of the root, no trailing slash ("" for /)
    std::string cwd;   // current directory below the root, "" or "a/b"
    bool ro;           // ":ro" in the map: nothing is written, renamed or deleted
    std::string label; // ":label=NAME" in the map, as DOS shows it; "" for none
    std::shared_ptr<hostcache> cache = std::make_shared<hostcache>();

    hostdir(const std::string &r, const std::string &c, bool ro_, const std::string &l)
        : root(r), cwd(c), ro(ro_), label(l)
    {
        while (!root.empty() && root.back() == '/')
            root.pop_back();
    }

    std::string join(const std::vector<std::string> &stack) const
    {
        std::string s = root;
        for (auto &c : stack)
            s += "/" + c;
        return s.empty() ? "/" : s;
    }

    // The names of the host folder dir, read again only after something may
    // have changed it; nullptr when it cannot be read.
    hostlisting *listing(const std::string &dir) const
    {
        hostcache &c = *cache;
        if (c.waits != kq_waits) {
            c.clear(); // the user has had a turn: the host may have changed
            c.waits = kq_waits;
        }
        auto it = c.dirs.find(dir);
        if (it != c.dirs.end()) return it->second.get();
        auto l = std::make_shared<hostlisting>();
        if (!hostnames(dir, &l->names)) return nullptr;
        l->dos = dosnames(l->names);
        if (c.dirs.size() >= hostcache::maxdirs) c.clear();
        return (c.dirs[dir] = std::move(l)).get();
    }

    // The host name in dir that a DOS component stands for.
    bool lookup(const std::string &dir, const std::string &comp, std::string *hit) const
    {
        const hostlisting *l = listing(dir);
        if (!l) return false;
        const std::vector<std::string> &names = l->names;
        std::string want = cp437_to_host(comp);
        for (auto &n : names)
            if (n == want) return *hit = n, true;
        std::string up;
        for (char c : comp)
            up += dosupper(c);
        for (size_t i = 0; i < names.size(); i++)
            if (l->dos[i] == up) return *hit = names[i], true;
        for (auto &n : names)
            if (asciieq(n, want)) return *hit = n, true;
        return false;
    }

    // The host path of a DOS path; with maynew the last component may be a new name.
    int resolve(const dospath &p, bool maynew, std::string *out) const
    {
        std::vector<std::string> stack;
        if (!p.absolute && !cwd.empty()) {
            size_t a = 0;
            for (size_t b; (b = cwd.find('/', a)) != std::string::npos; a = b + 1)
                stack.push_back(cwd.substr(a, b - a));
            stack.push_back(cwd.substr(a));
        }
        for (size_t i = 0; i < p.comps.size(); i++) {
            const std::string &c = p.comps[i];
            bool last = i + 1 == p.comps.size();
            if (c == ".") continue;
            if (c == "..") {
                if (!stack.empty()) stack.pop_back();
                continue;
            }
            std::string hit;
            if (!lookup(join(stack), c, &hit)) {
                if (!(last && maynew)) return last ? doserr_nofile : doserr_nopath;
                hit = cp437_to_host(c);
            }
            stack.push_back(hit);
        }
        *out = join(stack);
        return 0;
    }

    // One host entry as DOS shows it.
    static bool entry(const std::string &dir, const std::string &name, dev_t parentdev, dosentry *e)
    {
        std::string path = dir == "/" ? "/" + name : dir + "/" + name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) return false;
        e->attr = 0;
        if (S_ISLNK(st.st_mode)) {
            struct stat t;
            bool ok = stat(path.c_str(), &t) == 0;
            e->attr = (ok && S_ISDIR(t.st_mode)) ? fa_system | fa_dir : fa_system;
            if (ok && S_ISREG(t.st_mode)) {
                st = t;
                e->attr = 0;
            }
        }
        if (e->attr == 0) {
            if (S_ISDIR(st.st_mode))
                e->attr = st.st_dev != parentdev ? fa_system | fa_dir : fa_dir;
            else if (S_ISREG(st.st_mode))
                e->attr = fa_arch | ((st.st_mode & S_IWUSR) ? 0 : fa_rdonly);
            else
                e->attr = fa_system;
        }
        if (name[0] == '.') e->attr |= fa_hidden; // as on Unix
        dosstamp(st.st_mtime, &e->date, &e->time);
        uint64_t sz = S_ISREG(st.st_mode) ? uint64_t(st.st_size) : 0;
        e->size = sz > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(sz);
        e->cluster = 0;
        return true;
    }

    bool fixed() const override { return true; }

    int ready() override
    {
        struct stat st;
        return stat(join({}).c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : abserr_notready;
    }

    // The DOS entries of the host folder h, "." and ".." first below the root.
    bool entries(const std::string &h, const hostlisting &l, std::vector<dosentry> &out) const
    {
        struct stat st;
        if (stat(h.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
        out.clear();
        out.reserve(l.names.size() + 2);
        if (h != join({}))
            for (const char *dot : {".", ".."}) {
                dosentry e{};
                memset(e.fcbname, ' ', 11);
                memcpy(e.fcbname, dot, strlen(dot));
                e.attr = fa_dir;
                dosstamp(st.st_mtime, &e.date, &e.time);
                out.push_back(e);
            }
        for (size_t i = 0; i < l.names.size(); i++) {
            dosentry e{};
            if (!entry(h, l.names[i], st.st_dev, &e)) continue;
            fcbform(l.dos[i], e.fcbname);
            out.push_back(std::move(e));
        }
        return true;
    }

    // The entries as the cache holds them: a search reads them in place.
    int sharedlist(const dospath &dir, std::shared_ptr<const std::vector<dosentry>> *out) override
    {
        std::string h;
        if (resolve(dir, false, &h) != 0) return doserr_nopath;
        hostlisting *l = listing(h);
        if (!l) return doserr_nopath;
        if (!l->ents) {
            auto ents = std::make_shared<std::vector<dosentry>>();
            if (!entries(h, *l, *ents)) return doserr_nopath;
            l->ents = std::move(ents);
        }
        *out = l->ents;
        return 0;
    }

    int absread(uint32_t, void *) override { return abserr_badmedia; }

    int space(diskspace *out) override
    {
        struct statvfs v;
        if (statvfs(join({}).c_str(), &v) != 0) return doserr_nopath;
        uint64_t unit = v.f_frsize ? v.f_frsize : v.f_bsize;
        out->bps = unit % 512 == 0 ? 512 : uint32_t(unit);
        out->spc = uint32_t(unit / out->bps);
        out->totclus = v.f_blocks;
        out->freeclus = v.f_bavail;
        return 0;
    }

    // The label of the map, dated as the root folder; none without one.
    int getlabel(dosentry *out) override
    {
        if (label.empty()) return doserr_nofile;
        struct stat st;
        if (stat(join({}).c_str(), &st) != 0) return doserr_notready;
        *out = dosentry{};
        memset(out->fcbname, ' ', 11);
        memcpy(out->fcbname, label.data(), std::min<size_t>(label.size(), 11));
        out->attr = fa_label;
        dosstamp(st.st_mtime, &out->date, &out->time);
        return 0;
    }

    int putlabel(const char *) override { return doserr_access; }

    // Opens a host file without waiting for the other end of a FIFO, and
    // keeps it only when it is a regular file or a block device: the
    // descriptor, or -1 with *err set (doserr_access for anything else).
    static int openplain(const std::string &h, int flags, int *err)
    {
        int fd = ::open(h.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
        // A FIFO without a reader refuses a write open with ENXIO.
        if (fd < 0) return *err = errno == ENXIO ? doserr_access : dos_errno(errno), -1;
        struct stat st;
        bool plain = fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode));
        int fl = plain ? fcntl(fd, F_GETFL) : -1;
        if (fl < 0 || fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
            ::close(fd);
            return *err = doserr_access, -1;
        }
        return fd;
    }

    FILE *open(const dospath &path, const char *mode, int *err) override
    {
        int flags;
        if (!dos_modeflags(mode, &flags)) return *err = 12, nullptr; // invalid access code
        bool writes = (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
        if (ro && (flags & (O_WRONLY | O_RDWR))) return *err = doserr_access, nullptr;
        if (writes) cache->clear();
        std::string h;
        int rc = resolve(path, (flags & O_CREAT) != 0, &h);
        if (rc != 0) return *err = rc, nullptr;
        struct stat st;
        if (stat(h.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return *err = doserr_access, nullptr;
        int fd = openplain(h, flags, err);
        if (fd < 0) return nullptr;
        if (writes) cache->clear(); // the open made or emptied the file
        rawio *io = fdio_new(fd);
        return dos_stream(writes ? new changeio(io, cache) : io, mode, err);
    }

    int rename(const dospath &from, const dospath &to) override
    {
        if (ro) return doserr_access;
        cache->clear();
        std::string a, b;
        int rc = resolve(from, false, &a);
        if (rc == 0) rc = resolve(to, true, &b);
        if (rc != 0) return rc;
        struct stat st;
        if (lstat(b.c_str(), &st) == 0)
            return doserr_access; // DOS never renames over an existing name
        rc = ::rename(a.c_str(), b.c_str()) == 0 ? 0 : dos_errno(errno);
        cache->clear();
        return rc;
    }

    int unlink(const dospath &path) override
    {
        if (ro) return doserr_access;
        std::string h;
        int rc = resolve(path, false, &h);
        if (rc != 0) return rc;
        struct stat st;
        if (lstat(h.c_str(), &st) != 0) return doserr_nofile;
        if (S_ISDIR(st.st_mode)) return doserr_access;
        rc = ::unlink(h.c_str()) == 0 ? 0 : dos_errno(errno);
        cache->clear();
        return rc;
    }

    int hostpath(const dospath &path, bool mustexist, std::string *out) override
    {
        if (ro) return doserr_access; // only the safe replacement asks, and it writes
        cache->clear();
        return resolve(path, !mustexist, out);
    }

    void reset() override { cache->clear(); }
};

} // namespace

drvsrc *hostdir_new(const std::string &root, const std::string &cwd, bool ro,
                    const std::string &label)
{
    return new hostdir(root, cwd, ro, label);
}
