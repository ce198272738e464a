// Streams over raw I/O objects: DOS text translation, the budgeted stream
// buffer and the write-failure test hook.
#include "platform/dos/dosstream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <fcntl.h>
#include <stdio_ext.h>
#include <unistd.h>

#include "platform/dos/dosdisk.h"
#include "platform/dos/dosfile.h"
#include "platform/sys/heap.h"

namespace
{

// Stream buffers: a stream that writes takes bigger blocks, as every write
// call to the host costs far more than the bytes it carries.
constexpr size_t readbuf = 4096, writebuf = 16384;

struct streamstate {
    long failafter = -1; // bytes still allowed before writes fail; -1: never
};
streamstate sst;

struct dstream {
    rawio *io = nullptr;
    bool text = false;
    bool ctrlz = false; // text read met Ctrl-Z: end of file
    int pend = -1;      // text read: a byte read ahead after a CR
    char *buf = nullptr;
    FILE *fp = nullptr;                       // the stream over this object
    dstream *prev = nullptr, *next = nullptr; // the open streams
};

// Every stream not closed yet, newest first.
dstream *openstreams = nullptr;

void linkopen(dstream *s)
{
    s->next = openstreams;
    if (openstreams) openstreams->prev = s;
    openstreams = s;
}

void unlinkopen(dstream *s)
{
    if (s->prev) s->prev->next = s->next;
    if (s->next) s->next->prev = s->prev;
    if (openstreams == s) openstreams = s->next;
}

ssize_t rawwrite(dstream *s, const char *p, size_t n)
{
    size_t allow = n;
    if (sst.failafter >= 0 && size_t(sst.failafter) < n) allow = size_t(sst.failafter);
    size_t done = 0;
    while (done < allow) {
        ssize_t w = s->io->write(p + done, allow - done);
        if (w <= 0) return -1;
        done += size_t(w);
    }
    if (sst.failafter >= 0) sst.failafter -= long(done);
    if (done < n) {
        errno = ENOSPC;
        return -1;
    }
    return ssize_t(n);
}

ssize_t textread(dstream *s, char *buf, size_t n)
{
    size_t o = 0;
    while (o == 0 && !s->ctrlz) {
        size_t k = 0;
        if (s->pend >= 0) {
            buf[k++] = char(s->pend);
            s->pend = -1;
        }
        ssize_t r = k < n ? s->io->read(buf + k, n - k) : 0;
        if (r < 0) return -1;
        size_t got = k + size_t(r);
        if (got == 0) return 0;
        for (size_t i = 0; i < got; i++) {
            char c = buf[i];
            if (c == 0x1A) {
                s->ctrlz = true;
                break;
            }
            if (c == '\r' && i + 1 < got && buf[i + 1] == '\n') continue;
            if (c == '\r' && i + 1 == got) {
                char nx;
                if (s->io->read(&nx, 1) == 1) {
                    s->pend = static_cast<unsigned char>(nx);
                    if (nx == '\n') continue;
                }
            }
            buf[o++] = c;
        }
    }
    return ssize_t(o);
}

ssize_t cread(void *c, char *buf, size_t n)
{
    auto *s = static_cast<dstream *>(c);
    return s->text ? textread(s, buf, n) : s->io->read(buf, n);
}

ssize_t cwrite(void *c, const char *buf, size_t n)
{
    auto *s = static_cast<dstream *>(c);
    if (!s->text) return rawwrite(s, buf, n);
    char out[2 * 512];
    for (size_t i = 0; i < n;) {
        size_t o = 0;
        for (; i < n && o < sizeof out - 1; i++) {
            if (buf[i] == '\n') out[o++] = '\r';
            out[o++] = buf[i];
        }
        if (rawwrite(s, out, o) < 0) return -1;
    }
    return ssize_t(n);
}

int cseek(void *c, off64_t *pos, int whence)
{
    auto *s = static_cast<dstream *>(c);
    int64_t r = s->io->seek(*pos, whence);
    if (r < 0) return -1;
    s->pend = -1;
    s->ctrlz = false;
    *pos = r;
    return 0;
}

int cclose(void *c)
{
    auto *s = static_cast<dstream *>(c);
    unlinkopen(s);
    int rc = s->io->close();
    delete s->io;
    zfree(s->buf);
    delete s;
    return rc;
}

// A host descriptor. A stream fills its buffer a DOS-sized piece at a time
// (the program's 2048 bytes); the host is read in bigger blocks ahead of it,
// as a disk cache would, and the block is let go at any write or seek.
struct fdio : rawio {
    static constexpr size_t aheadsize = 64 * 1024;
    int f;
    std::unique_ptr<char[]> ahead;
    size_t at = 0, len = 0; // the bytes of ahead not handed out yet: [at, len)
    explicit fdio(int fd_) : f(fd_) {}
    ssize_t read(void *buf, size_t n) override
    {
        if (at == len) {
            if (n >= aheadsize) return ::read(f, buf, n);
            if (!ahead) ahead.reset(new (std::nothrow) char[aheadsize]);
            if (!ahead) return ::read(f, buf, n);
            ssize_t r = ::read(f, ahead.get(), aheadsize);
            if (r <= 0) return r;
            at = 0;
            len = size_t(r);
        }
        size_t k = std::min(n, len - at);
        memcpy(buf, ahead.get() + at, k);
        at += k;
        return ssize_t(k);
    }
    // Puts the descriptor back where the stream stands: 0, or -1.
    int letgo()
    {
        off_t back = off_t(len - at);
        at = len = 0;
        return back && lseek(f, -back, SEEK_CUR) < 0 ? -1 : 0;
    }
    ssize_t write(const void *buf, size_t n) override
    {
        return letgo() != 0 ? -1 : ::write(f, buf, n);
    }
    int64_t seek(int64_t off, int whence) override
    {
        return letgo() != 0 ? -1 : lseek(f, off, whence);
    }
    int close() override { return ::close(f); }
    int fd() const override { return f; }
};

} // namespace

rawio *fdio_new(int fd)
{
    return new fdio(fd);
}

bool dos_modeflags(const char *mode, int *flags)
{
    bool plus = strchr(mode, '+') != nullptr;
    switch (mode[0]) {
    case 'r':
        *flags = plus ? O_RDWR : O_RDONLY;
        return true;
    case 'w':
        *flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
        return true;
    case 'a':
        *flags = (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
        return true;
    default:
        return false;
    }
}

int dos_errno(int e)
{
    switch (e) {
    case ENOENT:
        return doserr_nofile;
    case ENOTDIR:
        return doserr_nopath;
    case EMFILE:
    case ENFILE:
        return 4; // too many open files
    case ENOMEM:
        return 8;
    default:
        return doserr_access;
    }
}

FILE *dos_stream(rawio *io, const char *mode, int *err)
{
    auto *s = new dstream;
    s->io = io;
    s->text = strchr(mode, 'b') == nullptr;
    size_t bufsize = mode[0] == 'r' && !strchr(mode, '+') ? readbuf : writebuf;
    s->buf = static_cast<char *>(zmalloc(bufsize));
    char cmode[4] = {mode[0], 0, 0, 0};
    if (strchr(mode, '+')) cmode[1] = '+';
    cookie_io_functions_t fns = {cread, cwrite, cseek, cclose};
    FILE *fp = s->buf ? fopencookie(s, cmode, fns) : nullptr;
    if (!fp) {
        io->close();
        delete io;
        zfree(s->buf);
        delete s;
        *err = 8; // insufficient memory
        return nullptr;
    }
    setvbuf(fp, s->buf, _IOFBF, bufsize);
    // The program's streams are used from its one thread: no lock per call.
    __fsetlocking(fp, FSETLOCKING_BYCALLER);
    s->fp = fp;
    linkopen(s);
    return fp;
}

void dos_closeall()
{
    while (openstreams)
        fclose(openstreams->fp);
}

void dosfile_failafter(long bytes)
{
    sst.failafter = bytes < 0 ? -1 : bytes;
}
