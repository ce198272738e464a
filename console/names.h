// Name helpers for what directory and label searches return.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Splits NAME.EXT: at most 8 characters before the first dot into base and,
// when a dot follows them, at most 3 characters after it into ext. Both are
// NUL-terminated (base needs 9 bytes, ext 4); ext is empty without a dot, and
// a part before the dot longer than 8 characters loses its rest and leaves
// ext empty.
void splitname(const char *name, char *base, char *ext);

// Cuts s at its first line feed, then at its first carriage return, and
// turns every byte 0xFF into a blank.
void cleanname(char *s);

// The same for the 13-byte name field of a found entry, whose 13 bytes are
// all readable, taken a word at a time (inline: they run for every entry of
// a scan). splitfound fills the whole of base and ext, zeros after the name;
// cleanfound changes what cleanname would.

// Names as little-endian words: byte i of the name is byte i of the word.
static_assert(std::endian::native == std::endian::little);

namespace namebits
{

inline constexpr uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;

// The high bit of every byte of v below lim (1 to 128) is set in the result
// for the lowest such byte; bytes above it may be marked too, never below.
inline uint64_t below(uint64_t v, uint64_t lim)
{
    return (v - lim * ones) & ~v & highs;
}

// The index of the lowest marked byte, 8 for none (countr_zero(0) is 64).
inline size_t firstmarked(uint64_t m)
{
    return size_t(std::countr_zero(m)) / 8;
}

// The bytes of v below the lowest marked one, the others zero (all of v when
// none is marked): the lowest mark's bit, moved to its byte's bottom, less one.
inline uint64_t belowmark(uint64_t v, uint64_t m)
{
    return v & (((m & (~m + 1)) >> 7) - 1);
}

// Bytes cleanname must look at: NUL to 13 and 0xFF.
inline uint64_t special(uint64_t v)
{
    return below(v, 14) | below(~v, 1);
}

} // namespace namebits

// The field is read as the found-entry code writes it, an 8-byte word and a
// 4-byte one (then its last byte), and taken apart in registers: a load that
// straddles those stores, or a byte read back at an offset just computed,
// would wait on them.

inline void splitfound(const char name[13], char base[9], char ext[4])
{
    using namespace namebits;
    uint64_t w;
    uint32_t w8;
    memcpy(&w, name, 8);
    memcpy(&w8, name + 8, 4);
    uint64_t m = below(w, 1) | below(w ^ ('.' * ones), 1);
    size_t n = firstmarked(m);
    uint64_t b = belowmark(w, m);
    memcpy(base, &b, 8);
    base[8] = '\0';
    // Bytes n on (n is 8 at most, so at least n to n + 3): from the first
    // word, or from the one of bytes 4 to 11.
    uint64_t mid = (w >> 32) | uint64_t(w8) << 32;
    uint64_t from = n < 4 ? w >> (8 * n) : mid >> (8 * (n - 4));
    uint32_t x = 0;
    if (uint8_t(from) == '.') {
        uint64_t tail = from >> 8;                                   // bytes n + 1 to n + 3 low
        x = uint32_t(belowmark(tail, below(tail, 1) | 0x80000000u)); // byte 3 marked: 3 at most
    }
    memcpy(ext, &x, 4);
}

inline void cleanfound(char name[13])
{
    using namespace namebits;
    uint64_t w;
    memcpy(&w, name, 8);
    uint64_t m = special(w);
    size_t at = 0;
    if (!m) {
        uint32_t w8;
        memcpy(&w8, name + 8, 4);
        w = w8 | 0x4141414100000000u; // bytes 8 to 11, ordinary letters above
        m = special(w);
        at = 8;
    }
    if (m) {
        size_t i = firstmarked(m);
        if (uint8_t(w >> (8 * i)) == 0) return; // the name ends, nothing to change
        at += i;
    } else {
        at = 12;
        if (name[12] == '\0') return;
    }
    // The name is ordinary up to at.
    cleanname(name + at);
}
