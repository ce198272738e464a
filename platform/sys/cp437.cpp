// Code page 437 to and from Unicode: the glyph table and its reverse look-up.
#include "platform/sys/cp437.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace
{

// What the PC shows for each code. 0 is a blank; 1..31 and 127 are the
// graphic characters the adapter's font has in those places; 32..126 are ASCII.
// clang-format off
constexpr char32_t low[] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0x00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 0x10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char32_t house = 0x2302; // 0x7F

constexpr char32_t high[] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80 accented letters
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90 and currency
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 0xB0 shades, boxes
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 0xD0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 0xE0 Greek, maths
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 0xF0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// clang-format on
static_assert(std::size(low) == 32, "a glyph for each control position");
static_assert(std::size(high) == 128, "a glyph for each code of the upper half");

constexpr std::array<char32_t, 256> make_glyphs()
{
    std::array<char32_t, 256> t{};
    for (size_t c = 0; c < 32; c++)
        t[c] = low[c];
    for (size_t c = 32; c < 127; c++)
        t[c] = static_cast<char32_t>(c);
    t[127] = house;
    for (size_t c = 128; c < 256; c++)
        t[c] = high[c - 128];
    return t;
}
constexpr std::array<char32_t, 256> glyphs = make_glyphs();

// The upper half sorted by character for a binary search.
struct entry {
    char32_t u;
    uint8_t code;
};

constexpr std::array<entry, 128> make_upper()
{
    std::array<entry, 128> t{};
    for (size_t c = 128; c < 256; c++)
        t[c - 128] = {glyphs[c], static_cast<uint8_t>(c)};
    std::sort(t.begin(), t.end(), [](const entry &a, const entry &b) { return a.u < b.u; });
    return t;
}
constexpr std::array<entry, 128> upper = make_upper();

constexpr bool unique_upper()
{
    for (size_t i = 1; i < upper.size(); i++)
        if (upper[i].u == upper[i - 1].u) return false;
    return true;
}
static_assert(unique_upper(), "each character has one code");
static_assert(upper[0].u >= 0x80, "the upper half never shadows ASCII");

} // namespace

char32_t cp437_to_unicode(uint8_t c)
{
    return glyphs[c];
}

// ASCII and the controls are themselves. The graphic glyphs of 1..31 and 127
// are not given their codes back: those codes are controls (a typed or named
// musical note must not become a carriage return).
int unicode_to_cp437(char32_t u)
{
    if (u < 0x80) return static_cast<int>(u);
    auto it = std::lower_bound(upper.begin(), upper.end(), u,
                               [](const entry &e, char32_t v) { return e.u < v; });
    if (it == upper.end() || it->u != u) return -1;
    return it->code;
}
