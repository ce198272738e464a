// A file on a mounted FAT volume as a read-only stream: its bytes read along
// its cluster chain, which may break anywhere.
#include "platform/drives/fatfile.h"

#include <algorithm>
#include <cerrno>

#include "platform/dos/dosstream.h"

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

} // namespace

FILE *fatfile_open(std::shared_ptr<fatvol> vol, uint32_t first, uint32_t size, const char *mode,
                   int *err)
{
    return dos_stream(new fatio(std::move(vol), first, size), mode, err);
}
