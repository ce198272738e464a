// IBM MFM sectors from the bit cells a phase-locked loop recovered: the A1h
// syncs (4489h, a clock bit missing) matched at every cell, and each
// mark's bytes taken from the data cells.
#include <cstdint>

#include "platform/drives/flux/fluxint.h"
#include "platform/drives/flux/mfmscan.h"

namespace
{

// The even bits of w (bit 2k goes to bit k): the data cells of 64 cells,
// the first cell in the top bit, as four data bytes, the first highest.
uint32_t evenbits(uint64_t w)
{
    uint64_t x = w & 0x5555555555555555;
    x = (x | x >> 1) & 0x3333333333333333;
    x = (x | x >> 2) & 0x0F0F0F0F0F0F0F0F;
    x = (x | x >> 4) & 0x00FF00FF00FF00FF;
    x = (x | x >> 8) & 0x0000FFFF0000FFFF;
    return uint32_t(x | x >> 16);
}

// A cellbuf as the scan reads it.
struct msbcells {
    const cellbuf &c;
    size_t n;

    uint8_t byte(size_t i) const { return uint8_t(evenbits(c.get16(i))); }

    // k bytes from cell i on, four at a time.
    void bytes(size_t i, uint8_t *out, size_t k) const
    {
        size_t j = 0;
        for (; j + 4 <= k; j += 4) {
            uint32_t v = evenbits(c.get64(i + 16 * j));
            out[j] = uint8_t(v >> 24);
            out[j + 1] = uint8_t(v >> 16);
            out[j + 2] = uint8_t(v >> 8);
            out[j + 3] = uint8_t(v);
        }
        for (; j < k; j++)
            out[j] = byte(i + 16 * j);
    }

    // Each window of 64 cells is matched at 48 offsets at once.
    size_t findsync(size_t from) const
    {
        for (size_t p = from; p + 48 <= n; p += 48) {
            uint64_t w = c.get64(p);
            // Bit 63 - j of m: the 16 cells from p + j are 4489h (0100 0100
            // 1000 1001), each cell matched by the window shifted by its place.
            uint64_t z = ~w;
            uint64_t m = (z & w << 1 & z << 2 & z << 3) & (z << 4 & w << 5 & z << 6 & z << 7) &
                         (w << 8 & z << 9 & z << 10 & z << 11) &
                         (w << 12 & z << 13 & z << 14 & w << 15) & ~uint64_t(0) << 16;
            while (m) {
                int j = __builtin_clzll(m);
                size_t at = p + size_t(j);
                if (c.get16(at + 16) == 0x4489 && c.get16(at + 32) == 0x4489) return at;
                m &= ~(uint64_t(1) << (63 - j));
            }
        }
        return mfm_nosync;
    }
};

} // namespace

void mfm_scan(const cellbuf &cells, sectorstore *store, trackids *ids)
{
    mfm_scanwith(msbcells{cells, cells.n}, store, ids);
}
