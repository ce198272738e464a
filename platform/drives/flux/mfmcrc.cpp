// The CRC-16-CCITT of the address marks and the data: sixteen bytes at a
// time through sixteen tables (each one byte further from the end), or,
// where the processor multiplies without carries, the data folded 64
// bytes at a time into 128 bits that the tables then finish.
#include <array>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

// The register after 16 bytes, from crc.
uint16_t sixteen(uint16_t crc, const uint8_t *b)
{
    const auto &t = tables;
    uint16_t x = uint16_t(t[15][b[0] ^ (crc >> 8)] ^ t[14][b[1] ^ (crc & 0xFF)] ^ t[13][b[2]] ^
                          t[12][b[3]] ^ t[11][b[4]] ^ t[10][b[5]]);
    x = uint16_t(x ^ t[9][b[6]] ^ t[8][b[7]] ^ t[7][b[8]] ^ t[6][b[9]] ^ t[5][b[10]]);
    return uint16_t(x ^ t[4][b[11]] ^ t[3][b[12]] ^ t[2][b[13]] ^ t[1][b[14]] ^ t[0][b[15]]);
}

uint16_t tablecrc(uint16_t crc, const uint8_t *p, size_t n)
{
    size_t i = 0;
    for (; i + 16 <= n; i += 16)
        crc = sixteen(crc, p + i);
    // The last 2 to 15 bytes as one 16 with zeros in front: from a zero
    // register leading zeros change nothing, and the register itself counts
    // as the first two bytes' top bits.
    if (size_t r = n - i; r >= 2) {
        uint8_t b[16] = {};
        memcpy(b + 16 - r, p + i, r);
        b[16 - r] ^= uint8_t(crc >> 8);
        b[17 - r] ^= uint8_t(crc);
        return sixteen(0, b);
    }
    for (; i < n; i++)
        crc = uint16_t(crc << 8 ^ tables[0][(crc >> 8 ^ p[i]) & 0xFF]);
    return crc;
}

#if defined(__x86_64__)

// x^k modulo the polynomial (x^16 + x^12 + x^5 + 1).
constexpr uint64_t xpow(unsigned k)
{
    uint32_t r = 1;
    for (unsigned i = 0; i < k; i++)
        r = r & 0x8000 ? (r << 1 ^ 0x11021) & 0xFFFF : r << 1;
    return r;
}

// The bytes as one 128-bit number, the first byte highest (and back).
__attribute__((target("ssse3"))) __m128i swapped(__m128i v)
{
    return _mm_shuffle_epi8(v, _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0));
}

__attribute__((target("pclmul,ssse3"))) __m128i block(const uint8_t *p)
{
    return swapped(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)));
}

// a * x^d modulo the polynomial, near enough (congruent, in 128 bits):
// its halves multiplied by k = (x^(d + 64), x^d) modulo it.
__attribute__((target("pclmul,ssse3"))) __m128i fold(__m128i a, __m128i k)
{
    return _mm_xor_si128(_mm_clmulepi64_si128(a, k, 0x11), _mm_clmulepi64_si128(a, k, 0x00));
}

// At least 64 bytes, as a polynomial in four 128-bit parts that stay
// congruent to every fourth 16 bytes as they come (each folded over the
// 64 bytes after it), then into one, then the last blocks one at a time.
__attribute__((target("pclmul,ssse3"))) uint16_t foldcrc(uint16_t crc, const uint8_t *p, size_t n)
{
    const __m128i k128 = _mm_set_epi64x(int64_t(xpow(192)), int64_t(xpow(128)));
    const __m128i k512 = _mm_set_epi64x(int64_t(xpow(576)), int64_t(xpow(512)));
    // The starting register counts as the first two bytes' top bits.
    __m128i a0 = _mm_xor_si128(block(p), _mm_set_epi64x(int64_t(uint64_t(crc) << 48), 0));
    __m128i a1 = block(p + 16), a2 = block(p + 32), a3 = block(p + 48);
    size_t i = 64;
    for (; i + 64 <= n; i += 64) {
        a0 = _mm_xor_si128(fold(a0, k512), block(p + i));
        a1 = _mm_xor_si128(fold(a1, k512), block(p + i + 16));
        a2 = _mm_xor_si128(fold(a2, k512), block(p + i + 32));
        a3 = _mm_xor_si128(fold(a3, k512), block(p + i + 48));
    }
    __m128i a = _mm_xor_si128(fold(a0, k128), a1);
    a = _mm_xor_si128(fold(a, k128), a2);
    a = _mm_xor_si128(fold(a, k128), a3);
    for (; i + 16 <= n; i += 16)
        a = _mm_xor_si128(fold(a, k128), block(p + i));
    uint8_t head[16];
    _mm_storeu_si128(reinterpret_cast<__m128i *>(head), swapped(a));
    return tablecrc(tablecrc(0, head, 16), p + i, n - i);
}

#endif

} // namespace

uint16_t mfm_crc16(uint16_t crc, const uint8_t *p, size_t n)
{
#if defined(__x86_64__)
    static const bool clmul = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
    if (clmul && n >= 64) return foldcrc(crc, p, n);
#endif
    return tablecrc(crc, p, n);
}
