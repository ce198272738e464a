// Code page 437 table: checked against the C library's converter and the
// PC's graphic characters.
#include "platform/sys/cp437.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iconv.h>
#include <set>

namespace
{

// One conversion through iconv between IBM437 and UTF-32 (host order);
// returns false when iconv has no mapping.
class conv
{
    iconv_t cd;

  public:
    conv(const char *to, const char *from) : cd(iconv_open(to, from)) {}
    ~conv()
    {
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
    bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }
    bool run(const void *in, size_t inlen, void *out, size_t outlen)
    {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char *ip = static_cast<char *>(const_cast<void *>(in));
        char *op = static_cast<char *>(out);
        size_t want = outlen;
        return iconv(cd, &ip, &inlen, &op, &outlen) != static_cast<size_t>(-1) && inlen == 0 &&
               outlen == 0 && want > 0;
    }
};

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr const char *utf32 = "UTF-32LE";
#else
constexpr const char *utf32 = "UTF-32BE";
#endif

TEST(cp437, upper_half_matches_iconv)
{
    conv to_u(utf32, "IBM437");
    conv from_u("IBM437", utf32);
    ASSERT_TRUE(to_u.ok() && from_u.ok());
    for (int c = 128; c < 256; c++) {
        unsigned char b = static_cast<unsigned char>(c);
        char32_t u = 0;
        ASSERT_TRUE(to_u.run(&b, 1, &u, sizeof u)) << c;
        EXPECT_EQ(cp437_to_unicode(b), u) << "code " << c;
        EXPECT_EQ(unicode_to_cp437(u), c) << "code " << c;
        unsigned char back = 0;
        ASSERT_TRUE(from_u.run(&u, sizeof u, &back, 1)) << c;
        EXPECT_EQ(back, b) << "code " << c;
    }
}

// The font's pictures in the control positions, a few of them by name.
TEST(cp437, control_glyphs)
{
    const struct {
        uint8_t code;
        char32_t u;
    } cases[] = {
        {0, U' '},       {1, U'\u263A'},  {3, U'\u2665'},  {7, U'\u2022'},
        {8, U'\u25D8'},  {13, U'\u266A'}, {20, U'\u00B6'}, {21, U'\u00A7'},
        {24, U'\u2191'}, {27, U'\u2190'}, {31, U'\u25BC'}, {127, U'\u2302'},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cp437_to_unicode(c.code), c.u) << int(c.code);
}

// Every code shows as a distinct printable character (0 and the space share
// the blank), and ASCII shows as itself.
TEST(cp437, glyphs_distinct_and_printable)
{
    std::set<char32_t> seen;
    for (int c = 1; c < 256; c++) {
        char32_t u = cp437_to_unicode(static_cast<uint8_t>(c));
        EXPECT_TRUE(u >= 0x20 && u != 0x7F && !(u >= 0x80 && u < 0xA0)) << c;
        EXPECT_TRUE(seen.insert(u).second) << "code " << c << " repeats a glyph";
        if (c >= 32 && c < 127) {
            EXPECT_EQ(u, static_cast<char32_t>(c));
        }
    }
}

// Controls are themselves; the control positions' pictures give no code back
// (a typed note sign must not become a carriage return).
TEST(cp437, reverse_of_controls_and_pictures)
{
    for (int c = 0; c < 128; c++)
        EXPECT_EQ(unicode_to_cp437(static_cast<char32_t>(c)), c);
    for (int c = 1; c < 32; c++)
        EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<uint8_t>(c))), -1) << c;
    EXPECT_EQ(unicode_to_cp437(U'\u2302'), -1);
}

TEST(cp437, characters_without_code)
{
    for (char32_t u :
         {U'\u20AC', U'\u0100', U'\u00C0', U'\u0080', U'\u009B', U'\uFFFD', U'\U0001F600',
          U'\U0010FFFF', static_cast<char32_t>(0x110000), static_cast<char32_t>(0xFFFFFFFF)})
        EXPECT_EQ(unicode_to_cp437(u), -1) << std::hex << static_cast<uint32_t>(u);
}

// The reverse look-up agrees with iconv for every character of the Basic
// Multilingual Plane outside ASCII (iconv has no code either for the pictures
// of the control positions).
TEST(cp437, reverse_matches_iconv)
{
    conv from_u("IBM437", utf32);
    ASSERT_TRUE(from_u.ok());
    int found = 0;
    for (char32_t u = 0x80; u < 0x10000; u++) {
        if (u >= 0xD800 && u < 0xE000) continue;
        unsigned char b = 0;
        int want = from_u.run(&u, sizeof u, &b, 1) ? b : -1;
        EXPECT_EQ(unicode_to_cp437(u), want) << std::hex << static_cast<uint32_t>(u);
        found += want >= 0;
    }
    EXPECT_EQ(found, 128);
}

} // namespace
