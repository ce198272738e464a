// IBM MFM sectors from bit cells stored least significant bit first (HFE
// images): no cell is walked alone. The syncs are found from one byte in
// five, each mark is decoded at its own bit offset 64 cells at a time.
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/drives/flux/fluxint.h"
#include "platform/drives/flux/mfmscan.h"

namespace
{

// Three A1h syncs (4489h each) with the first cell in bit 0.
constexpr uint64_t syncs = 0x912291229122;

// Per byte value: bit o is set when the byte is the 8 cells from place o
// of a sync's 16 (so it may lie whole inside three syncs).
constexpr std::array<uint16_t, 256> syncbytes = [] {
    std::array<uint16_t, 256> t{};
    for (unsigned o = 0; o < 16; o++)
        t[(0x91229122u >> o) & 0xFF] |= uint16_t(1u << o);
    return t;
}();

// The odd bits of w (bit 2k + 1 goes to bit k): the data cells of 64
// cells, the first cell in bit 0, as four data bytes in memory order.
inline __attribute__((always_inline)) uint32_t oddbits(uint64_t w)
{
    uint64_t x = w >> 1 & 0x5555555555555555;
    x = (x | x >> 1) & 0x3333333333333333;
    x = (x | x >> 2) & 0x0F0F0F0F0F0F0F0F;
    x = (x | x >> 4) & 0x00FF00FF00FF00FF;
    x = (x | x >> 8) & 0x0000FFFF0000FFFF;
    uint32_t v = uint32_t(x | x >> 16);
    // Each byte's first data cell is its top bit.
    v = (v >> 1 & 0x55555555) | (v & 0x55555555) << 1;
    v = (v >> 2 & 0x33333333) | (v & 0x33333333) << 2;
    return (v >> 4 & 0x0F0F0F0F) | (v & 0x0F0F0F0F) << 4;
}

uint64_t le(uint64_t v)
{
    if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__) return __builtin_bswap64(v);
    return v;
}

// The 64 cells from cell i on, cell i in bit 0.
uint64_t cells64(const uint8_t *p, size_t i)
{
    uint64_t lo, hi;
    memcpy(&lo, p + i / 8, 8);
    unsigned k = unsigned(i % 8);
    if (k == 0) return le(lo);
    memcpy(&hi, p + i / 8 + 8, 8);
    return le(lo) >> k | le(hi) << (64 - k);
}

// How many cache lines of what comes next are fetched at each sync looked for.
constexpr int aheadlines = 12;

struct lsbcells {
    const uint8_t *p;
    size_t n;
    // Bytes to bring into the cache while these are scanned (may be none).
    mutable const uint8_t *ahead;
    mutable size_t aheadn;

    uint64_t cells64(size_t i) const { return ::cells64(p, i); }

    uint8_t byte(size_t i) const { return uint8_t(oddbits(cells64(i) & 0xFFFF)); }

    // k bytes from cell i on: every 64 cells from two loads at the
    // mark's bit offset (the high one's shift is split in two so that an
    // offset of 0 shifts it out whole).
    void bytes(size_t i, uint8_t *out, size_t k) const
    {
        const uint8_t *q = p + i / 8;
        unsigned sh = unsigned(i % 8);
        size_t j = mfm_widebytes(q, sh, out, k);
        q += 2 * j;
        for (; j + 4 <= k; j += 4, q += 8) {
            uint64_t lo, hi;
            memcpy(&lo, q, 8);
            memcpy(&hi, q + 8, 8);
            uint32_t v = oddbits(le(lo) >> sh | (le(hi) << 1) << (63 - sh));
            uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
            memcpy(out + j, b, 4);
        }
        for (; j < k; j++)
            out[j] = byte(i + 16 * j);
    }

    // Three syncs span at least five whole bytes, so one byte in five is
    // looked at; one that can lie inside them names the places they may
    // start at, and those are checked. The first such place wins.
    size_t findsync(size_t from) const
    {
        for (int l = 0; l < aheadlines && aheadn >= 64; l++, ahead += 64, aheadn -= 64)
            __builtin_prefetch(ahead);
        size_t b = from / 8;
        size_t at = mfm_widesync(p, b, n / 8, &b, mfm_synccheck{p, n, from});
        if (at != mfm_nosync) return at;
        for (; 8 * b + 8 <= n; b += 5) {
            uint16_t m = syncbytes[p[b]];
            size_t best = mfm_nosync;
            for (; m; m &= uint16_t(m - 1)) {
                unsigned o = unsigned(__builtin_ctz(m));
                // The byte is the cells o, o + 16 or o + 32 of the syncs.
                for (unsigned q = o; q + 8 <= 48; q += 16) {
                    if (8 * b < q) break;
                    size_t s = 8 * b - q;
                    if (s >= from && s + 48 <= n && s < best &&
                        (cells64(s) & 0xFFFFFFFFFFFF) == syncs)
                        best = s;
                }
            }
            if (best != mfm_nosync) return best;
        }
        return mfm_nosync;
    }
};

} // namespace

size_t mfm_synccheck::first(size_t b) const
{
    // As the first whole byte, p[b] is the cells from place t of the
    // syncs, t cells after their start (t < 8): the places it can be.
    unsigned places = syncbytes[p[b]] & 0xFF;
    for (size_t t = 8; t-- > 0;) {
        if (!(places >> t & 1) || 8 * b < t) continue;
        size_t s = 8 * b - t;
        if (s >= from && s + 48 <= n && (cells64(p, s) & 0xFFFFFFFFFFFF) == syncs) return s;
    }
    return mfm_nosync;
}

void mfm_scanlsb(const uint8_t *cells, size_t n, sectorstore *store, trackids *ids,
                 const uint8_t *ahead, size_t aheadn)
{
    mfm_scanwith(lsbcells{cells, n, ahead, aheadn}, store, ids);
}
