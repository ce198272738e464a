// HxC HFE images, version 1: the "HXCPICFE" header, the track list (offset
// in 512-byte blocks and length in bytes of each track), and each track's
// bit cells with the two sides in alternate 256-byte halves of its blocks,
// least significant bit first.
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

// The bits of a byte in the other order.
uint8_t reversed(uint8_t b)
{
    b = uint8_t((b & 0xF0) >> 4 | (b & 0x0F) << 4);
    b = uint8_t((b & 0xCC) >> 2 | (b & 0x33) << 2);
    return uint8_t((b & 0xAA) >> 1 | (b & 0x55) << 1);
}

struct hfeimage : fluximage {
    const fluxin &in;
    unsigned sides = 1;
    std::vector<hfetrack> trk;
    std::vector<uint8_t> raw;

    explicit hfeimage(const fluxin &i) : in(i) {}

    size_t tracks() const override { return trk.size() * sides; }
    uint32_t revs(size_t t) const override { return trk[t / sides].len ? 1 : 0; }

    int cells(size_t t, uint32_t, cellbuf *out) override
    {
        const hfetrack &k = trk[t / sides];
        unsigned side = unsigned(t % sides);
        raw.resize(k.len);
        if (!in.read(k.at, raw.data(), raw.size())) return abserr_badmedia;
        out->clear();
        for (size_t i = 0; i < k.len / 2; i++) {
            size_t at = i / 256 * 512 + side * 256 + i % 256;
            if (at < raw.size()) out->putbits(reversed(raw[at]), 8);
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
