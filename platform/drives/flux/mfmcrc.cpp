// The CRC-16-CCITT of the address marks and the data, sixteen bytes at
// a time through sixteen tables (each one byte further from the end).
#include <array>
#include <cstring>

#include "platform/drives/flux/fluxint.h"

namespace
{

using crctables = std::array<std::array<uint16_t, 256>, 16>;

// tables[k][v]: the register after byte v and k zero bytes, from zero.
constexpr crctables tables = [] {
    crctables t{};
    for (unsigned v = 0; v < 256; v++) {
        uint16_t c = uint16_t(v << 8);
        for (int k = 0; k < 8; k++)
            c = uint16_t(c & 0x8000 ? (c << 1) ^ 0x1021 : c << 1);
        t[0][v] = c;
    }
    for (size_t k = 1; k < 16; k++)
        for (unsigned v = 0; v < 256; v++)
            t[k][v] = uint16_t(t[k - 1][v] << 8 ^ t[0][t[k - 1][v] >> 8]);
    return t;
}();

} // namespace

uint16_t mfm_crc16(uint16_t crc, const uint8_t *p, size_t n)
{
    const auto &t = tables;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const uint8_t *b = p + i;
        uint16_t x = uint16_t(t[15][b[0] ^ (crc >> 8)] ^ t[14][b[1] ^ (crc & 0xFF)] ^ t[13][b[2]] ^
                              t[12][b[3]] ^ t[11][b[4]] ^ t[10][b[5]]);
        x = uint16_t(x ^ t[9][b[6]] ^ t[8][b[7]] ^ t[7][b[8]] ^ t[6][b[9]] ^ t[5][b[10]]);
        crc = uint16_t(x ^ t[4][b[11]] ^ t[3][b[12]] ^ t[2][b[13]] ^ t[1][b[14]] ^ t[0][b[15]]);
    }
    for (; i < n; i++)
        crc = uint16_t(crc << 8 ^ t[0][(crc >> 8 ^ p[i]) & 0xFF]);
    return crc;
}
