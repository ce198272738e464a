// IBM MFM sectors from bit cells: the A1h syncs (4489h, a clock bit
// missing), the ID address mark FEh with cylinder, head, sector and size,
// the data address mark FBh or F8h with the data, each with its CRC-16-CCITT.
#include <array>

#include "platform/drives/flux/fluxint.h"

namespace
{

constexpr uint64_t syncs = 0x448944894489u; // three A1h as written
constexpr uint64_t low48 = 0xFFFFFFFFFFFFu;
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

// The data bits of a byte of cells (clock, data, clock, data...).
constexpr std::array<uint8_t, 256> databits = [] {
    std::array<uint8_t, 256> t{};
    for (unsigned b = 0; b < 256; b++)
        t[b] = uint8_t(((b >> 3) & 8) | ((b >> 2) & 4) | ((b >> 1) & 2) | (b & 1));
    return t;
}();

uint16_t crc16(uint16_t crc, const uint8_t *p, size_t n)
{
    for (size_t i = 0; i < n; i++)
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
    uint32_t v = c.get16(i);
    return uint8_t(databits[v >> 8] << 4 | databits[v & 0xFF]);
}

void bytesat(const cellbuf &c, size_t i, uint8_t *out, size_t n)
{
    for (size_t k = 0; k < n; k++)
        out[k] = byteat(c, i + 16 * k);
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
    uint64_t sr = 0;
    for (size_t i = 0; i < cells.n;) {
        sr = (sr << 1) | ((cells.bits[i / 64] >> (63 - i % 64)) & 1);
        i++;
        if ((sr & low48) != syncs) continue;
        uint8_t mark = byteat(cells, i);
        if (mark == 0xFE) {
            if (i + 16 * 7 > cells.n) break;
            bytesat(cells, i, buf, 7);
            id.valid = crc16(synccrc, buf, 7) == 0;
            id.c = buf[1];
            id.h = buf[2];
            id.s = buf[3];
            id.n = buf[4];
            i += 16 * 7;
            id.end = i;
            if (id.valid && id.c < sectorstore::maxcyl && id.h < sectorstore::maxhead) {
                ids->seen[id.c][id.h] = 1;
                ids->any = true;
            }
            sr = 0;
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
            i += 16 * (len + 3);
            sr = 0;
        }
    }
}
