// DOS file services over the drive map: streams on every drive, rename,
// delete and the .BAK copy of a link on host drives, the safe replacement of a file (through
// symbolic links to their target), and the way to the printer.
#include "platform/dos/dosfile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/dos/dosdisk.h"
#include "platform/dos/dospath.h"
#include "platform/dos/dosstream.h"
#include "platform/dos/printer.h"
#include "platform/drives/drivemap.h"
#include "platform/sys/tempreg.h"

namespace
{

constexpr int doserr_writefault = 29;

// A temporary file of the safe replacement, until it is committed or discarded.
struct tempfile {
    FILE *fp;
    int fd;
    std::string path;
};

struct filestate {
    std::vector<tempfile> temps;
};
filestate fst;

// The drive source and path of a DOS name: 0, or a DOS error.
int locate(const char *name, drvsrc **src, dospath *p)
{
    int d;
    int rc = dos_parsepath(name, &d, p);
    if (rc != 0) return rc;
    *src = drive_get(d);
    if (!*src) return (d == 0 || d == 1) ? doserr_notready : doserr_baddrive;
    if (p->comps.empty()) return doserr_nofile;
    return (*src)->ready() == 0 ? 0 : doserr_notready;
}

// The printer device: PRN or LPT1, with or without a colon.
bool isprinter(const char *name)
{
    std::string n;
    for (const char *s = name; *s && *s != ':'; s++)
        n += dosupper(*s);
    return n == "PRN" || n == "LPT1";
}

// The file a host path finally names: symbolic links followed (a relative
// one from its own folder), so the safe replacement writes beside the target
// and renames over it, and the link stays. The last link may dangle: its
// target is then the new file. False for a loop or an unreadable link.
bool linktarget(std::string path, std::string *out)
{
    for (int hops = 0; hops < 40; hops++) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *out = path;
            return true;
        }
        char buf[4096];
        ssize_t n = readlink(path.c_str(), buf, sizeof buf);
        if (n <= 0 || size_t(n) >= sizeof buf) return false;
        std::string to(buf, size_t(n));
        path = to[0] == '/' ? to : path.substr(0, path.rfind('/') + 1) + to;
    }
    errno = ELOOP;
    return false;
}

// Regular files, block devices and folders are opened as asked (folders are
// refused by the source); anything else is refused before it is opened, as
// opening a FIFO waits for its other end: 0 or doserr_access.
int checkkind(const std::string &host)
{
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return 0;
    bool plain = S_ISREG(st.st_mode) || S_ISBLK(st.st_mode) || S_ISDIR(st.st_mode);
    return plain ? 0 : doserr_access;
}

int hosttarget(const std::string &host, std::string *target);

// The host file behind name for the safe replacement: 0, or a DOS error
// (doserr_access for something that is not a regular file).
int replacetarget(const char *name, std::string *target)
{
    drvsrc *src;
    dospath p;
    std::string host;
    int rc = locate(name, &src, &p);
    if (rc == 0) rc = src->hostpath(p, false, &host);
    if (rc != 0) return rc;
    return hosttarget(host, target);
}

// The same for a host path.
int hosttarget(const std::string &host, std::string *target)
{
    if (!linktarget(host, target)) return dos_errno(errno);
    struct stat st;
    return stat(target->c_str(), &st) != 0 || S_ISREG(st.st_mode) ? 0 : doserr_access;
}

// Copies the regular file from into the new file to (never over an existing
// one), with from's mode: 0, or a DOS error with no partial copy left.
int copycontent(const std::string &from, const std::string &to)
{
    int in = open(from.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in < 0) return dos_errno(errno);
    struct stat st;
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(in);
        return doserr_access;
    }
    int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
    if (out < 0) {
        int e = errno;
        close(in);
        return e == EEXIST ? doserr_access : dos_errno(e);
    }
    fchmod(out, st.st_mode & 07777);
    std::vector<char> buf(65536);
    bool ok = true;
    for (ssize_t r; ok && (r = read(in, buf.data(), buf.size())) != 0;) {
        if (r < 0) {
            ok = errno == EINTR;
            continue;
        }
        for (ssize_t done = 0, w; ok && done < r; done += w)
            ok = (w = write(out, buf.data() + done, size_t(r - done))) > 0;
    }
    ok = ok && fsync(out) == 0;
    ok = close(out) == 0 && ok;
    close(in);
    if (ok) return 0;
    unlink(to.c_str());
    return doserr_writefault;
}

int tempindex(FILE *fp)
{
    for (size_t i = 0; i < fst.temps.size(); i++)
        if (fst.temps[i].fp == fp) return int(i);
    return -1;
}

} // namespace

FILE *dos_fopen(const char *name, const char *mode, int *err)
{
    int dummy;
    if (!err) err = &dummy;
    if (isprinter(name)) return dos_openprinter(mode, err);
    drvsrc *src;
    dospath p;
    int rc = locate(name, &src, &p);
    std::string host;
    if (rc == 0 && src->hostpath(p, true, &host) == 0) rc = checkkind(host);
    if (rc != 0) return *err = rc, nullptr;
    return src->open(p, mode, err);
}

int dos_rename(const char *from, const char *to)
{
    drvsrc *a, *b;
    dospath pa, pb;
    int rc = locate(from, &a, &pa);
    if (rc == 0) rc = locate(to, &b, &pb);
    if (rc != 0) return rc;
    if (a != b) return 17; // not the same device
    return a->rename(pa, pb);
}

int dos_unlink(const char *name)
{
    drvsrc *src;
    dospath p;
    int rc = locate(name, &src, &p);
    return rc != 0 ? rc : src->unlink(p);
}

int dos_fbackup(const char *name, const char *bak, bool *copied)
{
    *copied = false;
    drvsrc *a, *b;
    dospath pa, pb;
    int rc = locate(name, &a, &pa);
    if (rc == 0) rc = locate(bak, &b, &pb);
    if (rc != 0) return rc;
    std::string from, to;
    struct stat st;
    if (a != b || a->hostpath(pa, true, &from) != 0 || lstat(from.c_str(), &st) != 0 ||
        !S_ISLNK(st.st_mode))
        return dos_rename(name, bak);
    rc = b->hostpath(pb, false, &to);
    if (rc == 0) rc = copycontent(from, to);
    *copied = rc == 0;
    return rc;
}

namespace
{

// The temporary file beside target.
FILE *createtemp(const std::string &target, int *err)
{
    std::string dir = target.substr(0, target.rfind('/') + 1);
    std::string tmp = dir + ".zorvtmp-XXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) return *err = dos_errno(errno), nullptr;
    struct stat st;
    mode_t um = umask(0);
    umask(um);
    fchmod(fd, stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~um));
    FILE *fp = dos_stream(fdio_new(fd), "wb", err);
    if (!fp) {
        unlink(tmp.c_str());
        return nullptr;
    }
    fst.temps.push_back({fp, fd, tmp});
    tempreg_add(tmp.c_str());
    return fp;
}

// Flushes and closes the temporary file fp, then renames it over the file
// target() finds.
template <typename F> int committemp(FILE *fp, F target)
{
    int i = tempindex(fp);
    if (i < 0) return doserr_access;
    tempfile t = fst.temps[size_t(i)];
    fst.temps.erase(fst.temps.begin() + i);
    bool ok = fflush(fp) == 0 && !ferror(fp) && fsync(t.fd) == 0;
    ok = (fclose(fp) == 0) && ok;
    std::string to;
    int rc = ok ? target(&to) : doserr_writefault;
    if (rc == 0 && ::rename(t.path.c_str(), to.c_str()) != 0) rc = dos_errno(errno);
    if (rc != 0) unlink(t.path.c_str());
    tempreg_remove(t.path.c_str());
    return rc;
}

} // namespace

FILE *dos_fcreatetemp(const char *name, int *err)
{
    int dummy;
    if (!err) err = &dummy;
    std::string target;
    int rc = replacetarget(name, &target);
    if (rc != 0) return *err = rc, nullptr;
    return createtemp(target, err);
}

int dos_fcommit(FILE *fp, const char *name)
{
    return committemp(fp, [name](std::string *to) { return replacetarget(name, to); });
}

FILE *host_fcreatetemp(const char *path, int *err)
{
    int dummy;
    if (!err) err = &dummy;
    std::string target;
    int rc = hosttarget(path, &target);
    if (rc != 0) return *err = rc, nullptr;
    return createtemp(target, err);
}

int host_fcommit(FILE *fp, const char *path)
{
    return committemp(fp, [path](std::string *to) { return hosttarget(path, to); });
}

int host_fbackup(const char *path, const char *bak, bool *copied)
{
    *copied = false;
    struct stat st;
    if (lstat(path, &st) != 0) return dos_errno(errno);
    if (!S_ISLNK(st.st_mode)) return ::rename(path, bak) == 0 ? 0 : dos_errno(errno);
    int rc = copycontent(path, bak);
    *copied = rc == 0;
    return rc;
}

int host_unlink(const char *path)
{
    return ::unlink(path) == 0 ? 0 : dos_errno(errno);
}

int host_rename(const char *from, const char *to)
{
    return ::rename(from, to) == 0 ? 0 : dos_errno(errno);
}

int host_exists(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0;
}

int dos_fdiscard(FILE *fp)
{
    int i = tempindex(fp);
    if (i < 0) return doserr_access;
    std::string path = fst.temps[size_t(i)].path;
    fst.temps.erase(fst.temps.begin() + i);
    fclose(fp);
    int rc = unlink(path.c_str()) == 0 ? 0 : dos_errno(errno);
    tempreg_remove(path.c_str());
    return rc;
}
