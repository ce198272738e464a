// DOS names: splitting a path into drive and components, the 11-character
// FCB form of a name, and DOS wildcard matching on it.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/drives/drvsrc.h"

constexpr size_t maxdospath = 255; // longest path accepted, drive included

// Splits a DOS name into its drive (0-based; the current drive when none is
// given) and path. 0, or doserr_baddrive / doserr_nopath (empty components
// inside the path, a path longer than maxdospath).
int dos_parsepath(const char *name, int *drive0, dospath *p);

// NAME.EXT (wildcards allowed) to the blank-padded 11-character form: a '*'
// fills the rest of its part with '?'. Letters are upper-cased. Returns false
// when the name has no valid form (a part too long, a second dot).
bool fcbform(const std::string &name, char out[11]);

// The display form NAME.EXT of an 11-character name (no dot without extension).
std::string fcbdisplay(const char fcb[11]);
// The same into out, NUL-padded to all 13 bytes; returns its length. (Inline,
// below: it runs for every entry a search finds.)
inline size_t fcbdisplay(const char fcb[11], char out[13]);

// DOS wildcard match of an entry name against an FCB pattern: '?' matches any
// character, others must be equal (letters compared upper-cased).
bool fcbmatch(const char pat[11], const char name[11]);

// ASCII upper-casing of one CP437 byte (other bytes stay as they are).
inline char dosupper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}

// The names are taken a part at a time as numbers, the first byte lowest,
// as the FAT records are read.
static_assert(std::endian::native == std::endian::little);

namespace fcbbits
{

// The length of the n bytes in v without their trailing blanks (no branch:
// countl_zero(0) is 64).
inline size_t unpadded(uint64_t v, size_t n)
{
    uint64_t diff = v ^ (0x2020202020202020u >> (8 * (8 - n))); // nonzero where no blank
    return size_t(71 - std::countl_zero(diff)) / 8;
}

// The n low bytes of v (n from 0 to 8), the others zero.
inline uint64_t lowbytes(uint64_t v, size_t n)
{
    static constexpr uint64_t keep[9] = {
        0,           0xFF,         0xFFFF,         0xFFFFFF,
        0xFFFFFFFF,  0xFFFFFFFFFF, 0xFFFFFFFFFFFF, 0xFFFFFFFFFFFFFF,
        ~uint64_t(0)};
    return v & keep[n];
}

} // namespace fcbbits

inline size_t fcbdisplay(const char fcb[11], char out[13])
{
    using namespace fcbbits;
    // Whole parts at once, in registers: the name and extension with their
    // blanks cut to zeros, the dot between them only when there is an
    // extension. (Assembling the name in memory piece by piece and reading
    // it back whole stalls the processor on every call.)
    uint64_t base;
    uint32_t last4;
    memcpy(&base, fcb, 8);
    memcpy(&last4, fcb + 7, 4);
    uint64_t ext = last4 >> 8;
    size_t n = unpadded(base, 8), e = unpadded(ext, 3);
    // The dot and the extension (at most 4 bytes, none without an
    // extension) go at byte n: each shift is made in two halves so that
    // none reaches 64 bits.
    uint64_t tail = ('.' | lowbytes(ext, e) << 8) & (0 - uint64_t(e != 0));
    size_t half = 4 * n;
    uint64_t lo = lowbytes(base, n) | (tail << half) << half;
    uint64_t hi = (tail >> (32 - half)) >> (32 - half);
    uint32_t hi4 = uint32_t(hi);
    memcpy(out, &lo, 8);
    memcpy(out + 8, &hi4, 4);
    out[12] = 0;
    return e > 0 ? n + 1 + e : n;
}
