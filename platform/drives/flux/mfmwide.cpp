// Least-significant-bit-first cells with the processor's 256-bit byte
// shuffles, where it has them: the data bytes 16 at a time (each byte of
// cells gives its four data cells as a nibble through two table look-ups),
// and the places where syncs may start, 32 bytes of cells at a time.
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/drives/flux/mfmscan.h"

#if defined(__x86_64__)
#include <immintrin.h>

namespace
{

__attribute__((target("avx2"))) size_t wide(const uint8_t *q, unsigned sh, uint8_t *out, size_t k)
{
    // A nibble's cells 1 and 3 (the data cells), first one highest, for
    // the low nibble of a byte (to bits 3 and 2) and the high one (1 and 0).
    const __m256i lo4 = _mm256_setr_epi8(0, 0, 8, 8, 0, 0, 8, 8, 4, 4, 12, 12, 4, 4, 12, 12, 0, 0,
                                         8, 8, 0, 0, 8, 8, 4, 4, 12, 12, 4, 4, 12, 12);
    const __m256i hi4 = _mm256_setr_epi8(0, 0, 2, 2, 0, 0, 2, 2, 1, 1, 3, 3, 1, 1, 3, 3, 0, 0, 2, 2,
                                         0, 0, 2, 2, 1, 1, 3, 3, 1, 1, 3, 3);
    const __m256i low = _mm256_set1_epi8(0x0F);
    const __m256i pair = _mm256_set1_epi16(0x0110); // first nibble times 16, second once
    const __m128i right = _mm_cvtsi32_si128(int(sh)), left = _mm_cvtsi32_si128(int(63 - sh));
    size_t j = 0;
    for (; j + 16 <= k; j += 16, q += 32) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(q));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(q + 8));
        // Each 64 cells from the mark's bit offset on, first cell in bit 0.
        __m256i c = _mm256_or_si256(_mm256_srl_epi64(a, right),
                                    _mm256_sll_epi64(_mm256_slli_epi64(b, 1), left));
        __m256i n = _mm256_or_si256(
            _mm256_shuffle_epi8(lo4, _mm256_and_si256(c, low)),
            _mm256_shuffle_epi8(hi4, _mm256_and_si256(_mm256_srli_epi16(c, 4), low)));
        __m256i w = _mm256_maddubs_epi16(n, pair);
        __m256i p = _mm256_permute4x64_epi64(_mm256_packus_epi16(w, w), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + j), _mm256_castsi256_si128(p));
    }
    return j;
}

// The byte values that may lie whole inside three syncs, as two tables of
// the shuffles: per low nibble, the classes of high nibble it goes with;
// per high nibble, its class (one bit: the values have at most 8).
struct syncset {
    std::array<uint8_t, 16> lo{}, hi{};
};
// The distinct high nibbles of those values.
constexpr int syncnibbles()
{
    uint32_t seen = 0;
    for (unsigned o = 0; o < 16; o++)
        seen |= 1u << ((0x91229122u >> (o + 4)) & 15);
    return __builtin_popcount(seen);
}
static_assert(syncnibbles() <= 8);

constexpr syncset syncclasses = [] {
    syncset t{};
    std::array<int, 16> cls{};
    cls.fill(-1);
    int next = 0;
    for (unsigned o = 0; o < 16; o++) {
        unsigned v = (0x91229122u >> o) & 0xFF;
        if (cls[v >> 4] < 0) cls[v >> 4] = next++;
        t.hi[v >> 4] = uint8_t(1u << cls[v >> 4]);
        t.lo[v & 15] = uint8_t(t.lo[v & 15] | 1u << cls[v >> 4]);
    }
    return t;
}();

// Per byte of the 32 from q: is it one of those values (bit j for q[j])?
__attribute__((target("avx2"))) uint32_t members(const uint8_t *q, __m256i lo, __m256i hi)
{
    const __m256i low = _mm256_set1_epi8(0x0F);
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(q));
    __m256i a = _mm256_shuffle_epi8(lo, _mm256_and_si256(v, low));
    __m256i b = _mm256_shuffle_epi8(hi, _mm256_and_si256(_mm256_srli_epi16(v, 4), low));
    __m256i none = _mm256_cmpeq_epi8(_mm256_and_si256(a, b), _mm256_setzero_si256());
    return ~uint32_t(_mm256_movemask_epi8(none));
}

__attribute__((target("avx2"))) size_t widesync(const uint8_t *p, size_t b, size_t nbytes,
                                                size_t *stop, const mfm_synccheck &check)
{
    const __m256i lo = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(syncclasses.lo.data())));
    const __m256i hi = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(syncclasses.hi.data())));
    uint64_t next = b + 64 <= nbytes ? members(p + b, lo, hi) : 0;
    for (; b + 64 <= nbytes; b += 32) {
        uint64_t m = next;
        next = members(p + b + 32, lo, hi);
        m |= next << 32;
        // Five whole bytes in a row, as every three syncs have.
        uint64_t runs = m & m >> 1 & m >> 2 & m >> 3 & m >> 4 & 0xFFFFFFFF;
        for (; runs; runs &= runs - 1) {
            size_t first = b + size_t(__builtin_ctzll(runs));
            size_t at = check.first(first);
            if (at != mfm_nosync) return at;
        }
    }
    *stop = b;
    return mfm_nosync;
}

} // namespace

size_t mfm_widesync(const uint8_t *p, size_t b, size_t nbytes, size_t *stop,
                    const mfm_synccheck &check)
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    *stop = b;
    return avx2 ? widesync(p, b, nbytes, stop, check) : mfm_nosync;
}

size_t mfm_widebytes(const uint8_t *q, unsigned sh, uint8_t *out, size_t k)
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 ? wide(q, sh, out, k) : 0;
}

#else

size_t mfm_widesync(const uint8_t *, size_t b, size_t, size_t *stop, const mfm_synccheck &)
{
    *stop = b;
    return mfm_nosync;
}

size_t mfm_widebytes(const uint8_t *, unsigned, uint8_t *, size_t)
{
    return 0;
}

#endif
