// The data bytes of least-significant-bit-first cells 16 at a time with
// the processor's 256-bit byte shuffles, where it has them: each byte of
// cells gives its four data cells as a nibble through two table look-ups.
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

} // namespace

size_t mfm_widebytes(const uint8_t *q, unsigned sh, uint8_t *out, size_t k)
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 ? wide(q, sh, out, k) : 0;
}

#else

size_t mfm_widebytes(const uint8_t *, unsigned, uint8_t *, size_t)
{
    return 0;
}

#endif
