// IBM MFM sectors from bit cells: the A1h syncs (4489h, a clock bit
// missing), the ID address mark FEh with cylinder, head, sector and size,
// the data address mark FBh or F8h with the data, each with its CRC-16-CCITT.
#include <array>
#include <cstdint>

#include "platform/drives/flux/fluxint.h"

namespace
{

// How far after an ID its data mark may start, in cells (the gap between
// them is 22 bytes of 4Eh and 12 of zeros, some drives write a few more).
constexpr size_t idreach = 16 * 80;

constexpr std::array<uint16_t, 256> crctable = [] {
    std::array<uint16_t, 256> t{};
    for (unsigned i = 0; i < 256; i++) {
        uint16_t c = uint16_t(i << 8);
        for (int k = 0; k < 8; k++)
            c = uint16_t(c & 0x8000 ? (c << 1) ^ 0x1021 : c << 1);
        t[i] = c;
    }
    return t;
}();

// The data byte of 16 cells (clock, data, clock, data...).
const std::array<uint8_t, 65536> &databytes()
{
    static const std::array<uint8_t, 65536> t = [] {
        std::array<uint8_t, 65536> d{};
        for (unsigned v = 0; v < 65536; v++) {
            unsigned b = 0;
            for (int k = 7; k >= 0; k--)
                b = b << 1 | ((v >> (2 * k)) & 1);
            d[v] = uint8_t(b);
        }
        return d;
    }();
    return t;
}

// The CRC register after 16 more bits, from the register xor those bits.
const std::array<uint16_t, 65536> &crcwords()
{
    static const std::array<uint16_t, 65536> t = [] {
        std::array<uint16_t, 65536> w{};
        for (unsigned v = 0; v < 65536; v++)
            w[v] = uint16_t(crctable[v >> 8] << 8 ^ crctable[(crctable[v >> 8] >> 8 ^ v) & 0xFF]);
        return w;
    }();
    return t;
}

uint16_t crc16(uint16_t crc, const uint8_t *p, size_t n)
{
    const auto &w = crcwords();
    size_t i = 0;
    for (; i + 2 <= n; i += 2)
        crc = w[uint16_t(crc ^ (p[i] << 8 | p[i + 1]))];
    for (; i < n; i++)
        crc = uint16_t((crc << 8) ^ crctable[((crc >> 8) ^ p[i]) & 0xFF]);
    return crc;
}

// The CRC of the three syncs, where every mark's CRC starts.
const uint16_t synccrc = [] {
    const uint8_t a1[3] = {0xA1, 0xA1, 0xA1};
    return crc16(0xFFFF, a1, 3);
}();

uint8_t byteat(const cellbuf &c, size_t i)
{
    return databytes()[c.get16(i)];
}

// n bytes from cell i on, four at a time.
void bytesat(const cellbuf &c, size_t i, uint8_t *out, size_t n)
{
    const auto &d = databytes();
    size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        uint64_t w = c.get64(i + 16 * k);
        out[k] = d[w >> 48];
        out[k + 1] = d[(w >> 32) & 0xFFFF];
        out[k + 2] = d[(w >> 16) & 0xFFFF];
        out[k + 3] = d[w & 0xFFFF];
    }
    for (; k < n; k++)
        out[k] = byteat(c, i + 16 * k);
}

constexpr size_t nosync = SIZE_MAX;

// The first cell of three syncs in a row at or after cell from (nosync for
// none). Each window of 64 cells is matched at 48 offsets at once.
size_t findsync(const cellbuf &c, size_t from)
{
    for (size_t p = from; p + 48 <= c.n; p += 48) {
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
    return nosync;
}

// The last ID address mark met, waiting for its data.
struct pendingid {
    bool valid = false;
    uint8_t c = 0, h = 0, s = 0, n = 0;
    size_t end = 0; // the cell after its CRC
};

} // namespace

void mfm_scan(const cellbuf &cells, sectorstore *store, trackids *ids)
{
    pendingid id;
    uint8_t buf[1024 + 3];
    for (size_t from = 0;;) {
        size_t at = findsync(cells, from);
        if (at == nosync) break;
        size_t i = at + 48; // the mark
        from = at + 16;
        if (i + 16 > cells.n) break;
        uint8_t mark = byteat(cells, i);
        if (mark == 0xFE) {
            if (i + 16 * 7 > cells.n) break;
            bytesat(cells, i, buf, 7);
            id.valid = crc16(synccrc, buf, 7) == 0;
            id.c = buf[1];
            id.h = buf[2];
            id.s = buf[3];
            id.n = buf[4];
            from = id.end = i + 16 * 7;
            if (id.valid && id.c < sectorstore::maxcyl && id.h < sectorstore::maxhead) {
                ids->seen[id.c][id.h] = 1;
                ids->any = true;
            }
        } else if ((mark == 0xFB || mark == 0xF8) && id.valid && i - id.end < idreach) {
            id.valid = false;
            if (id.n > 3) continue;
            size_t len = size_t(128) << id.n;
            if (i + 16 * (len + 3) > cells.n) break;
            bytesat(cells, i, buf, len + 3);
            bool good = crc16(synccrc, buf, len + 3) == 0;
            if (id.n == 2 && id.c < sectorstore::maxcyl && id.h < sectorstore::maxhead &&
                id.s >= 1 && id.s < sectorstore::maxsec)
                store->put(id.c, id.h, id.s, buf + 1, good);
            from = i + 16 * (len + 3);
        }
    }
}
