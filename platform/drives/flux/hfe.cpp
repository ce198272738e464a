// HxC HFE images, version 1: the "HXCPICFE" header, the track list (offset
// in 512-byte blocks and length in bytes of each track), and each track's
// bit cells with the two sides in alternate 256-byte halves of its blocks,
// least significant bit first. The cells are already a drive's bit cells:
// each side is put together and scanned as it stands.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/drives/drvsrc.h"
#include "platform/drives/flux/flux.h"
#include "platform/drives/flux/fluxint.h"

namespace
{

struct hfetrack {
    uint64_t at = 0;
    uint32_t len = 0; // both sides
};

// The zero bytes the scan may read past a side's last cell.
constexpr size_t pad = 16;

// The file's bytes read ahead, so that one read serves the tracks that
// follow one another in it.
struct hfewindow {
    static constexpr size_t ahead = 256u << 10;
    std::vector<uint8_t> buf;
    uint64_t at = 0;
    size_t n = 0; // buf holds the file's [at, at + n), zeros past its end

    // The len bytes at off (off within the file), or null when they
    // cannot be read.
    const uint8_t *get(const fluxin &in, uint64_t off, size_t len)
    {
        if (off >= at && off - at <= n && len <= n - (off - at)) return buf.data() + (off - at);
        if (in.mem && len <= in.size - off) return in.mem + off; // an image in memory
        size_t want = std::max(len, ahead);
        size_t have = size_t(std::min<uint64_t>(want, in.size - off));
        buf.resize(want);
        n = 0;
        if (!in.read(off, buf.data(), have)) return nullptr;
        memset(buf.data() + have, 0, want - have);
        at = off;
        n = std::max(have, len);
        return buf.data();
    }
};

// Scans both sides of track k: 0, or 0207h when the file cannot give it.
// The next track's bytes (an image in memory) are fetched meanwhile, half
// while each side is scanned.
int scantrack(const fluxin &in, const hfetrack &k, const hfetrack *next, unsigned sides,
              hfewindow &win, std::vector<uint8_t> &side, sectorstore *st)
{
    const uint8_t *ahead = in.mem && next ? in.mem + next->at : nullptr;
    size_t aheadn = ahead ? next->len / sides : 0;
    // The track's blocks whole: the second side's half of the last one lies
    // past the length (the file may end before it does).
    const uint8_t *raw = win.get(in, k.at, (size_t(k.len) + 511) / 512 * 512);
    if (!raw) return abserr_badmedia;
    size_t len = k.len / 2;
    side.resize(len + pad);
    for (unsigned h = 0; h < sides; h++) {
        size_t i = 0;
        for (; i + 256 <= len; i += 256) // whole halves: a copy of known size
            memcpy(&side[i], &raw[i * 2 + h * 256], 256);
        memcpy(&side[i], &raw[i * 2 + h * 256], len - i);
        memset(&side[len], 0, pad);
        trackids ids;
        mfm_scanlsb(side.data(), len * 8, st, &ids, ahead ? ahead + h * aheadn : nullptr, aheadn);
    }
    return 0;
}

} // namespace

int hfe_read(const fluxin &in, memdisk *out)
{
    uint8_t h[512];
    if (in.size < 8 || !in.read(0, h, 8) || memcmp(h, "HXCPICFE", 8) != 0) return flux_notmine;
    if (!in.read(0, h, sizeof h)) return abserr_badmedia;
    unsigned ntracks = h[9], sides = h[10];
    if (h[8] != 0 || ntracks == 0 || sides < 1 || sides > 2) return abserr_badmedia;
    uint8_t list[4 * 255];
    if (!in.read(uint64_t(le16(h + 18)) * 512, list, 4 * size_t(ntracks))) return abserr_badmedia;
    std::vector<hfetrack> trk;
    for (unsigned t = 0; t < ntracks; t++) {
        hfetrack k{uint64_t(le16(list + 4 * t)) * 512, le16(list + 4 * t + 2)};
        if (k.at > in.size || k.len > in.size - k.at) return abserr_badmedia;
        trk.push_back(k);
    }
    // One revolution per track: every sector is taken from it.
    sectorstore st;
    hfewindow win;
    std::vector<uint8_t> side;
    for (size_t t = 0; t < trk.size(); t++) {
        if (trk[t].len == 0) continue;
        const hfetrack *next = t + 1 < trk.size() ? &trk[t + 1] : nullptr;
        int rc = scantrack(in, trk[t], next, sides, win, side, &st);
        if (rc != 0) return rc;
    }
    return flux_assembled(st, out);
}
