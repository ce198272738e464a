// Laying out a disk from its plan: every source is checked against the
// image's bytes before it is copied, so a plan can only pick bytes of the
// image, never read past them.
#include "platform/drives/secplan.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/drives/drvsrc.h"

namespace
{

bool soundsize(uint32_t s)
{
    return s >= 128 && s <= 8192 && (s & (s - 1)) == 0;
}

// Appends one sector's bytes to *bytes and gives its mark: false when its
// source is unsound.
bool layone(const secsource &src, uint32_t secsize, const uint8_t *b, size_t n,
            std::vector<uint8_t> *bytes, uint8_t *mark)
{
    switch (src.kind) {
    case secsrc_copy:
        if (src.at > n || n - src.at < secsize) return false;
        bytes->insert(bytes->end(), b + src.at, b + src.at + secsize);
        *mark = 0;
        return true;
    case secsrc_fill:
        if (src.at >= n) return false;
        bytes->insert(bytes->end(), secsize, b[src.at]);
        *mark = 0;
        return true;
    case secsrc_nosector:
    case secsrc_crc:
        bytes->insert(bytes->end(), secsize, 0);
        *mark = src.kind == secsrc_crc ? memdisk_crc : memdisk_nosector;
        return true;
    default:
        return false;
    }
}

} // namespace

int secplan_apply(const secplan &p, const uint8_t *b, size_t n, memdisk *out)
{
    const uint64_t count = p.secs.size();
    if (!soundsize(p.secsize) || count == 0 || count * p.secsize > secplan_maxbytes)
        return abserr_badmedia;
    memdisk d;
    d.secsize = p.secsize;
    // Each byte written once: the sectors are appended, not filled in.
    d.bytes.reserve(size_t(count * p.secsize));
    d.bad.resize(size_t(count));
    size_t unreadable = 0;
    for (size_t i = 0; i < count; i++) {
        if (!layone(p.secs[i], p.secsize, b, n, &d.bytes, &d.bad[i])) return abserr_badmedia;
        unreadable += d.bad[i] != 0;
    }
    if (unreadable == count) return abserr_badmedia;
    if (unreadable == 0) d.bad.clear();
    *out = std::move(d);
    return 0;
}

bool secplan_readfile(int fd, uint64_t limit, filebytes *b)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || uint64_t(st.st_size) > limit) return false;
    b->resize(size_t(st.st_size));
    size_t got = 0;
    while (got < b->size()) {
        ssize_t r = pread(fd, b->data() + got, b->size() - got, off_t(got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += size_t(r);
    }
    b->resize(got);
    return true;
}

int secplan_applyfd(const secplan &p, int fd, memdisk *out)
{
    filebytes b;
    if (!secplan_readfile(fd, secplan_maxfile, &b)) return abserr_badmedia;
    return secplan_apply(p, b.data(), b.size(), out);
}
