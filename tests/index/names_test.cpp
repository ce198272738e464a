// splitname and cleanname: NAME.EXT into its parts, and what directory and
// label searches return made fit for the catalogue.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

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
