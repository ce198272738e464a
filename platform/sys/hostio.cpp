// Host files, folders and standard streams for the command-line front.
#include "platform/sys/hostio.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/dosstream.h"
#include "platform/sys/cp437.h"

FILE *host_fopenread(const char *path, int *err)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (err) *err = dos_errno(errno);
        return nullptr;
    }
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        if (err) *err = 5; // access denied, as DOS says for a directory
        return nullptr;
    }
    return dos_stream(fdio_new(fd), "rb", err);
}

bool host_readfile(const char *path, size_t most, void *(*room)(void *arg, size_t size), void *arg,
                   size_t *n)
{
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    size_t want = ok ? std::min(static_cast<size_t>(st.st_size), most) : 0;
    auto *buf = static_cast<char *>(ok ? room(arg, want) : nullptr);
    *n = 0;
    bool failed = buf == nullptr;
    while (!failed && *n < want) {
        ssize_t r = read(fd, buf + *n, want - *n);
        if (r < 0 && errno == EINTR) continue;
        if (r == 0) break; // the file is shorter than it was
        failed = r < 0;
        if (r > 0) *n += static_cast<size_t>(r);
    }
    close(fd);
    return !failed;
}

bool host_filesize(const char *path, size_t *size)
{
    struct stat st;
    if (stat(path, &st) != 0 || S_ISDIR(st.st_mode)) return false;
    *size = static_cast<size_t>(st.st_size);
    return true;
}

int host_isdir(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool host_listdir(const char *path, std::vector<std::string> *names)
{
    DIR *d = opendir(path);
    if (!d) return false;
    names->clear();
    while (struct dirent *e = readdir(d)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
        names->emplace_back(e->d_name);
    }
    closedir(d);
    std::sort(names->begin(), names->end());
    return true;
}

namespace
{

// The UTF-8 bytes of each code, worked out once: a listing of a collection
// converts millions of them.
struct utf8code {
    unsigned char len;
    char bytes[3];
};
struct utf8table {
    utf8code code[256];
    bool ready = false;
};
utf8table utf8tab;

int encode(char32_t u, char *out)
{
    if (u < 0x80) {
        out[0] = static_cast<char>(u);
        return 1;
    }
    if (u < 0x800) {
        out[0] = static_cast<char>(0xC0 | (u >> 6));
        out[1] = static_cast<char>(0x80 | (u & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | (u >> 12));
    out[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (u & 0x3F));
    return 3;
}

const utf8code &utf8of(unsigned char c)
{
    if (!utf8tab.ready) {
        for (unsigned k = 0; k < 256; k++) {
            utf8code &e = utf8tab.code[k];
            char32_t u = k == 0 ? U' ' : cp437_to_unicode(static_cast<uint8_t>(k));
            e.len = static_cast<unsigned char>(encode(u, e.bytes));
        }
        utf8tab.ready = true;
    }
    return utf8tab.code[c];
}

} // namespace

int host_cp437utf8(unsigned char c, char *out)
{
    const utf8code &e = utf8of(c);
    memcpy(out, e.bytes, 3);
    return e.len;
}

namespace
{

struct hoststream {
    int fd;
    int conv;
    FILE *fp = nullptr;
};

hoststream streams[2][4] = {{{1, 0}, {1, 1}, {1, 2}, {1, 3}}, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}};

bool writeall(int fd, const char *p, size_t n)
{
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// A byte that passes unchanged: printable ASCII and the line feed.
inline bool plainbyte(unsigned char c)
{
    return (c >= 0x20 && c < 0x7F) || c == '\n';
}

// Sixteen bytes side by side (the compiler's vector extension: SSE2 on the
// PC, plain words elsewhere).
typedef signed char bytes16 __attribute__((vector_size(16)));

// The sixteen bytes at p all pass unchanged.
inline bool plainblock(const char *p)
{
    bytes16 x;
    memcpy(&x, p, sizeof x);
    // Bytes from 0x80 up are negative here, so below 0x20 too.
    bytes16 ok = ((x >= 0x20) & (x < 0x7F)) | (x == '\n');
    uint64_t half[2];
    memcpy(half, &ok, sizeof half);
    return (half[0] & half[1]) == ~uint64_t(0);
}

// How many bytes from the start of p pass unchanged.
size_t plainrun(const char *p, size_t n)
{
    size_t i = 0;
    while (i + 16 <= n && plainblock(p + i))
        i += 16;
    while (i < n && plainbyte(static_cast<unsigned char>(p[i])))
        i++;
    return i;
}

// The conversion of a cp437 stream: plain runs as they are, every other byte
// by the table (a carriage return dropped; a form feed kept with hc_keepff).
// A buffer that is plain throughout, the usual case, is written as it stands.
ssize_t hostwrite(void *cookie, const char *buf, size_t n)
{
    auto *s = static_cast<hoststream *>(cookie);
    if (!(s->conv & hc_cp437)) return writeall(s->fd, buf, n) ? static_cast<ssize_t>(n) : -1;
    char tmp[1 << 16];
    size_t at = 0;
    for (size_t i = 0; i < n;) {
        size_t run = plainrun(buf + i, n - i);
        if (run > 0) {
            if (at + run > sizeof tmp) {
                if (at && !writeall(s->fd, tmp, at)) return -1;
                at = 0;
            }
            if (run > sizeof tmp / 2 || (at == 0 && i + run == n)) {
                if (!writeall(s->fd, buf + i, run)) return -1;
            } else {
                memcpy(tmp + at, buf + i, run);
                at += run;
            }
            i += run;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(buf[i++]);
        if (at > sizeof tmp - 4) {
            if (!writeall(s->fd, tmp, at)) return -1;
            at = 0;
        }
        if (c == '\f' && (s->conv & hc_keepff)) {
            tmp[at++] = static_cast<char>(c);
        } else if (c != '\r') {
            const utf8code &e = utf8of(c);
            memcpy(tmp + at, e.bytes, 3);
            at += e.len;
        }
    }
    if (at && !writeall(s->fd, tmp, at)) return -1;
    return static_cast<ssize_t>(n);
}

FILE *hostopen(int which, int conv)
{
    hoststream &s = streams[which][conv & 3];
    if (!s.fp) {
        cookie_io_functions_t fns{};
        fns.write = hostwrite;
        s.fp = fopencookie(&s, "w", fns);
        if (s.fp) {
            setvbuf(s.fp, nullptr, which == 0 ? _IOFBF : _IOLBF, 1 << 16);
            // Used from the program's one thread: no lock per call (a listing
            // writes a few pieces per line).
            __fsetlocking(s.fp, FSETLOCKING_BYCALLER);
        }
    }
    return s.fp;
}

} // namespace

FILE *host_stdout(int conv)
{
    return hostopen(0, conv);
}

FILE *host_stderr(int conv)
{
    return hostopen(1, conv);
}

int host_isatty(int fd)
{
    return isatty(fd);
}
