// Name helpers: NAME.EXT into base and extension, and the clean-up of names
// found by directory and label searches.
#include "console/names.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

void splitname(const char *name, char *base, char *ext)
{
    int n = 0;
    while (n < 8 && name[n] && name[n] != '.') {
        base[n] = name[n];
        n++;
    }
    base[n] = '\0';
    ext[0] = '\0';
    if (name[n] != '.') return;
    const char *e = name + n + 1;
    int k = 0;
    while (k < 3 && e[k]) {
        ext[k] = e[k];
        k++;
    }
    ext[k] = '\0';
}

void cleanname(char *s)
{
    // One pass: the cut at the first line feed and then at the first carriage
    // return is the cut at whichever of them comes first. One test per
    // ordinary character: only NUL to 13 and 0xFF need a closer look.
    for (;; s++) {
        auto c = static_cast<unsigned char>(*s);
        if (static_cast<unsigned char>(c + 1) > 14) continue;
        if (c == 0xFF) {
            *s = ' ';
        } else if (c == '\0' || c == '\n' || c == '\r') {
            *s = '\0';
            return;
        }
    }
}

// Names as little-endian words: byte i of the name is byte i of the word.
static_assert(std::endian::native == std::endian::little);

namespace
{

constexpr uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;

// The high bit of every byte of v below lim (1 to 128) is set in the result
// for the lowest such byte; bytes above it may be marked too, never below.
uint64_t below(uint64_t v, uint64_t lim)
{
    return (v - lim * ones) & ~v & highs;
}

// The index of the lowest marked byte, 8 for none.
size_t firstmarked(uint64_t m)
{
    return m ? size_t(std::countr_zero(m)) / 8 : 8;
}

uint64_t lowbytes(uint64_t v, size_t n)
{
    return n >= 8 ? v : v & ((uint64_t(1) << (8 * n)) - 1);
}

// Bytes cleanname must look at: NUL to 13 and 0xFF.
uint64_t special(uint64_t v)
{
    return below(v, 14) | below(~v, 1);
}

} // namespace

void splitfound(const char name[13], char base[9], char ext[4])
{
    uint64_t w;
    memcpy(&w, name, 8);
    size_t n = firstmarked(below(w, 1) | below(w ^ ('.' * ones), 1));
    uint64_t b = lowbytes(w, n);
    memcpy(base, &b, 8);
    base[8] = '\0';
    uint32_t x = 0;
    if (name[n] == '.') {
        memcpy(&x, name + n + 1, 4);
        x = uint32_t(lowbytes(x, std::min<size_t>(firstmarked(below(x, 1)), 3)));
    }
    memcpy(ext, &x, 4);
}

void cleanfound(char name[13])
{
    uint64_t w;
    memcpy(&w, name, 8);
    size_t at = firstmarked(special(w));
    if (at == 8) {
        memcpy(&w, name + 5, 8); // bytes 5 to 12; 5 to 7 are ordinary, none marked
        at = 5 + firstmarked(special(w));
    }
    // The name is ordinary up to at: only a terminating NUL there is done.
    if (at < 13 && name[at] == '\0') return;
    cleanname(name + (at < 13 ? at : 0));
}
