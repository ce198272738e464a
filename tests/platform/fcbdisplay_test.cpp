// fcbdisplay: the NAME.EXT form of blank-padded 11-character names, with the
// rest of its 13 bytes zero as a found-entry record holds it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/dos/dospath.h"

TEST(fcbdisplay, trailing_blanks_cut_and_rest_zero)
{
    struct {
        const char *fcb, *shown;
    } cases[] = {
        {"COMMAND COM", "COMMAND.COM"},
        {"F1      TXT", "F1.TXT"},
        {"README     ", "README"},
        {"ABCDEFGHIJK", "ABCDEFGH.IJK"},
        {"X       Y  ", "X.Y"},
        {"AB      C D", "AB.C D"},
        {"A B     C  ", "A B.C"}, // blanks inside a part stay
        {" A         ", " A"},
        {"        EXT", ".EXT"},
        {"           ", ""},
        {".          ", "."},
        {"..         ", ".."},
        {"\xE5"
         "BC     \xFF  ",
         "\xE5"
         "BC.\xFF"},
        {"AAAAAAA!B  ", "AAAAAAA!.B"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.shown);
        char out[13];
        memset(out, '#', sizeof out);
        size_t n = fcbdisplay(c.fcb, out);
        EXPECT_EQ(n, strlen(c.shown));
        EXPECT_STREQ(out, c.shown);
        for (size_t i = n; i < sizeof out; i++)
            EXPECT_EQ(out[i], '\0') << "byte " << i;
        EXPECT_EQ(fcbdisplay(c.fcb), std::string(c.shown));
    }
}
