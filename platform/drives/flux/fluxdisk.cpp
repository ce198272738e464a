// Flux images into sectors: bounded reads of the image, the revolutions
// decoded as needed, and the disk the sectors found make.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "platform/drives/drvsrc.h"
#include "platform/drives/flux/flux.h"
#include "platform/drives/flux/fluxint.h"

uint16_t le16(const uint8_t *p)
{
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t le32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool fluxin::read(uint64_t off, void *buf, size_t n) const
{
    if (off > size || n > size - off) return false;
    if (n == 0) return true;
    if (mem) {
        memcpy(buf, mem + off, n);
        return true;
    }
    auto *p = static_cast<uint8_t *>(buf);
    while (n > 0) {
        ssize_t r = pread(fd, p, n, off_t(off));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        off += uint64_t(r);
        n -= size_t(r);
    }
    return true;
}

void sectorstore::put(int c, int h, int s, const uint8_t *bytes, bool isgood)
{
    size_t k = slot(c, h, s);
    if (state[k] == 2) return;
    if (!isgood) {
        state[k] = 1;
        return;
    }
    if (data.empty()) data.reserve(size_t(2880) * secbytes); // a 1.44 MB disk's
    at[k] = uint32_t(data.size());
    data.insert(data.end(), bytes, bytes + secbytes);
    state[k] = 2;
    goodids++;
}

int sectorstore::spt() const
{
    int most = 0;
    for (size_t k = 0; k < state.size(); k++)
        if (state[k] == 2) most = std::max(most, int(k % maxsec));
    return most;
}

// Is every sector of the geometry held where DOS order puts it in data?
bool sectorstore::inorder(int cyls, int heads, int secs) const
{
    size_t lba = 0;
    for (int c = 0; c < cyls; c++)
        for (int h = 0; h < heads; h++)
            for (int s = 1; s <= secs; s++, lba++) {
                size_t k = slot(c, h, s);
                if (state[k] != 2 || at[k] != lba * secbytes) return false;
            }
    return true;
}

int sectorstore::assemble(memdisk *out)
{
    int cyls = 0, heads = 0, secs = 0;
    for (size_t k = 0; k < state.size(); k++) {
        if (state[k] != 2) continue;
        secs = std::max(secs, int(k % maxsec));
        heads = std::max(heads, int(k / maxsec % maxhead) + 1);
        cyls = std::max(cyls, int(k / maxsec / maxhead) + 1);
    }
    uint64_t total = uint64_t(cyls) * uint64_t(heads) * uint64_t(secs);
    if (goodids == 0 || total * secbytes > flux_maxdisk) return abserr_badmedia;
    out->secsize = secbytes;
    if (goodids == total && inorder(cyls, heads, secs)) {
        out->bytes = std::move(data);
        out->bad.assign(total, 0);
        data.clear();
        goodids = 0;
        state.assign(state.size(), 0);
        return 0;
    }
    out->bytes.assign(total * secbytes, 0);
    out->bad.assign(total, memdisk_crc);
    for (int c = 0; c < cyls; c++)
        for (int h = 0; h < heads; h++)
            for (int s = 1; s <= secs; s++) {
                size_t k = slot(c, h, s);
                if (state[k] != 2) continue;
                size_t lba = (size_t(c) * size_t(heads) + size_t(h)) * size_t(secs) + size_t(s - 1);
                memcpy(&out->bytes[lba * secbytes], &data[at[k]], secbytes);
                out->bad[lba] = 0;
            }
    return 0;
}

int flux_assembled(sectorstore &st, memdisk *out)
{
    int rc = st.assemble(out);
    return rc == 0 && out->bad[0] ? abserr_badmedia : rc;
}

bool flux_complete(const sectorstore &st, const trackids &ids, int spt)
{
    if (!ids.any) return false;
    for (int c = 0; c < sectorstore::maxcyl; c++)
        for (int h = 0; h < sectorstore::maxhead; h++) {
            if (!ids.seen[c][h]) continue;
            for (int s = 1; s <= spt; s++)
                if (!st.good(c, h, s)) return false;
        }
    return true;
}
