// HxC HFE images, version 1: the "HXCPICFE" header, the track list (offset
// in 512-byte blocks and length in bytes of each track), and each track's
// bit cells with the two sides in alternate 256-byte halves of its blocks,
// least significant bit first.
#include <algorithm>
#include <array>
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

// The bits of each byte in the other order.
constexpr std::array<uint8_t, 256> reversed = [] {
    std::array<uint8_t, 256> t{};
    for (unsigned b = 0; b < 256; b++) {
        unsigned r = 0;
        for (int k = 0; k < 8; k++)
            r |= ((b >> k) & 1) << (7 - k);
        t[b] = uint8_t(r);
    }
    return t;
}();

struct hfeimage {
    const fluxin &in;
    unsigned sides = 1;
    std::vector<hfetrack> trk;
    std::vector<uint8_t> raw;
    size_t rawfor = SIZE_MAX; // the track in raw

    explicit hfeimage(const fluxin &i) : in(i) {}

    size_t tracks() const { return trk.size() * sides; }
    uint32_t revs(size_t t) const { return trk[t / sides].len ? 1 : 0; }

    // Two revolutions: one after the other.
    int cells2(size_t t, uint32_t r, cellbuf *a, size_t u, uint32_t q, cellbuf *b)
    {
        int rc = cells(t, r, a);
        return rc ? rc : cells(u, q, b);
    }

    int cells(size_t t, uint32_t, cellbuf *out)
    {
        const hfetrack &k = trk[t / sides];
        unsigned side = unsigned(t % sides);
        // Both sides come from one reading of the track.
        // The track's blocks whole: the second side's half of the last one
        // lies past the length (the file may end before it does).
        if (rawfor != t / sides) {
            size_t blocks = (size_t(k.len) + 511) / 512 * 512;
            size_t have = size_t(std::min<uint64_t>(blocks, in.size - k.at));
            raw.assign(blocks, 0);
            if (!in.read(k.at, raw.data(), have)) return abserr_badmedia;
            rawfor = t / sides;
        }
        out->clear();
        size_t len = k.len / 2;
        out->bits.reserve(len / 8 + 2);
        size_t i = 0;
        // Whole words of cells: eight bytes never cross a 256-byte half.
        for (; i + 8 <= len; i += 8) {
            const uint8_t *p = &raw[i / 256 * 512 + side * 256 + i % 256];
            uint64_t w = 0;
            for (int b = 0; b < 8; b++)
                w = w << 8 | reversed[p[b]];
            out->putword(w);
        }
        for (; i < len; i++) {
            size_t at = i / 256 * 512 + side * 256 + i % 256;
            if (at < raw.size()) out->putbits(reversed[raw[at]], 8);
        }
        out->finish();
        return 0;
    }
};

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
    hfeimage img(in);
    img.sides = sides;
    for (unsigned t = 0; t < ntracks; t++) {
        hfetrack k{uint64_t(le16(list + 4 * t)) * 512, le16(list + 4 * t + 2)};
        if (k.at > in.size || k.len > in.size - k.at) return abserr_badmedia;
        img.trk.push_back(k);
    }
    return flux_decode(img, out);
}
