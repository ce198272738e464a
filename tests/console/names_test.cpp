// splitname and cleanname: NAME.EXT into its parts, and what directory and
// label searches return made fit for the catalogue.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

#include "console/names.h"

TEST(splitname, base_and_extension)
{
    struct {
        const char *name, *base, *ext;
    } cases[] = {
        {"COMMAND.COM", "COMMAND", "COM"},
        {"README", "README", ""},
        {"A.B", "A", "B"},
        {"ABCDEFGH.TXT", "ABCDEFGH", "TXT"},
        {"ABCDEFGHIJ.TXT", "ABCDEFGH", ""}, // a long base loses its rest and the extension
        {"ABCDEFGHI", "ABCDEFGH", ""},
        {"FILE.TEXT", "FILE", "TEX"},
        {"NAME.", "NAME", ""},
        {".EXT", "", "EXT"},
        {"*.*", "*", "*"},
        {"A.B.C", "A", "B.C"},
        {"", "", ""},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        char base[9], ext[4];
        memset(base, '#', sizeof base);
        memset(ext, '#', sizeof ext);
        splitname(c.name, base, ext);
        EXPECT_STREQ(base, c.base);
        EXPECT_STREQ(ext, c.ext);
    }
}

TEST(cleanname, line_ends_cut_and_ff_made_blank)
{
    struct {
        const char *in, *out;
    } cases[] = {
        {"PLAIN.TXT", "PLAIN.TXT"},
        {"LABEL\nJUNK", "LABEL"},
        {"LABEL\rJUNK", "LABEL"},
        {"AB\r\nCD", "AB"},
        {"AB\nC\rD", "AB"},
        {"AB\rC\nD", "AB"}, // the carriage return first
        {"A\xFF\rB\xFF", "A "},
        {"A\xFF"
         "B\xFF",
         "A B "},
        {"\xFF\xFF\n\xFF", "  "},
        {"A\tB\x01\x0C\x0E\xFE.\x0B", "A\tB\x01\x0C\x0E\xFE.\x0B"}, // other controls stay
        {"", ""},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.out);
        std::string s = c.in;
        cleanname(s.data());
        EXPECT_STREQ(s.c_str(), c.out);
    }
}

// The word-at-a-time forms for a found entry's 13-byte name field agree with
// splitname and cleanname on every name the field can hold: the names of the
// table above, and names made of the bytes the two look at (NUL, line ends,
// other controls, 0xFF, the dot) among ordinary ones, at every position.
TEST(foundname, word_forms_agree_with_the_byte_forms)
{
    std::vector<std::string> fields = {"COMMAND.COM",  "README",    "A.B",      "ABCDEFGH.TXT",
                                       "ABCDEFGHIJ.T", "ABCDEFGHI", "FILE.TEX", "NAME.",
                                       ".EXT",         "A.B.C",     "",         "12345678.123"};
    const char bytes[] = {'\0', '\n', '\r', '\x01', '\x0C', '\x0E', '\xFF', '\xFE', '.', 'A'};
    for (int len = 0; len <= 12; len++)
        for (int at = 0; at < 13; at++)
            for (char b : bytes)
                for (char c : {'\0', '.', '\xFF', '\r'}) {
                    std::string f(size_t(len), 'N');
                    f.resize(13, '\0');
                    f[size_t(at)] = b;
                    f[size_t((at * 5 + 3) % 13)] = c;
                    f[12] = '\0'; // the field always ends in NUL
                    fields.push_back(f);
                }
    for (const std::string &s : fields) {
        char field[13] = {};
        memcpy(field, s.data(), std::min<size_t>(s.size(), 12));
        SCOPED_TRACE(testing::PrintToString(std::string(field, 13)));
        char base[9], ext[4], wbase[9], wext[4];
        memset(base, 0, sizeof base);
        memset(ext, 0, sizeof ext);
        memset(wbase, '#', sizeof wbase);
        memset(wext, '#', sizeof wext);
        splitname(field, base, ext);
        splitfound(field, wbase, wext);
        EXPECT_EQ(0, memcmp(base, wbase, sizeof base)); // zeros after the name too
        EXPECT_EQ(0, memcmp(ext, wext, sizeof ext));
        char bytewise[13], wordwise[13];
        memcpy(bytewise, field, 13);
        memcpy(wordwise, field, 13);
        cleanname(bytewise);
        cleanfound(wordwise);
        EXPECT_EQ(0, memcmp(bytewise, wordwise, 13));
    }
}
