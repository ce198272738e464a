// getkey, getxkey and the Alt letters, on the headless console.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/console/keyfix.h"
#include "console/conmode.h"

using keyfix::run;

namespace
{

// Four digits are a minimum width, so a plain character such as 0061 lines up with an extended key
// such as 3B00. The buffer has room for the eight digits of a full 32-bit value.
std::string hex(int v)
{
    char buf[16];
    snprintf(buf, sizeof buf, "%04X", v);
    return buf;
}

} // namespace

TEST(getkey, upper_cases_echoes_and_ends_the_line)
{
    // A control code is echoed as ^ and the character 64 places higher: 3 gives ^C and 27 gives
    // ^[. Enter is the exception and shows nothing. Upper-casing leaves 0xE1 alone.
    struct {
        const char *key;
        int code;
        const char *echo;
    } cases[] = {
        {"a", 'A', "A"},   {"z", 'Z', "Z"},          {"7", '7', "7"},   {"\xE1", 0xE1, "\xE1"},
        {"Enter", 13, ""}, {"Ctrl-C", 3, "^C"},      {"Esc", 27, "^["}, {"Tab", 9, "^I"},
        {"Bksp", 8, "^H"}, {"Ctrl-Enter", 10, "^J"},
    };
    for (int mode : {0, 1, 2}) {
        for (auto &c : cases) {
            SCOPED_TRACE(std::string(screenfix::modename(mode)) + ": " + c.key);
            auto r = run(mode, {c.key}, [] {
                putmsg("? ", 1);
                int k = getkey();
                putmsg("after", 1);
                return hex(k);
            });
            EXPECT_EQ(r.value, hex(c.code));
            // Screenshot rows come without trailing blanks, so a key with no echo leaves "?" and
            // not "? ".
            EXPECT_EQ(r.shot.row(0), *c.echo ? std::string("? ") + c.echo : "?");
            EXPECT_EQ(r.cursor, "0,2,_"); // the cursor waited where the echo went
            EXPECT_EQ(r.shot.row(1), "after");
        }
    }
}

// The two halves of an extended key take two calls, and getkey ends the line after each. The
// leading zero is echoed like a control code, 0 + 64 being '@', so the scan code's own character
// lands on the next row.
TEST(getkey, extended_key_is_zero_then_its_scan_code)
{
    // F1 is 0 and scan code 0x3B (';'), Down 0 and 0x50 ('P').
    struct {
        const char *key;
        const char *codes, *echo;
    } cases[] = {
        {"F1", "0000 003B", ";"},
        {"Down", "0000 0050", "P"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.key);
        auto r = run(0, {c.key}, [] {
            int first = getkey();
            int second = getkey();
            return hex(first) + " " + hex(second);
        });
        EXPECT_EQ(r.value, c.codes);
        EXPECT_EQ(r.shot.row(0), "^@");
        EXPECT_EQ(r.shot.row(1), c.echo);
    }
}

TEST(getkey, puts_the_hardware_cursor_where_the_echo_goes)
{
    for (int mode : {1, 2}) {
        SCOPED_TRACE(screenfix::modename(mode));
        auto r = run(mode, {"y"}, [] {
            // curpos takes the column first, while the cursor log gives the row first, hence
            // "7,33,#". Writing '#' moves on to column 34 and spaces(-1) steps back, so the echoed
            // Y must replace the '#'.
            curpos(33, 7, 1);
            putch('#', 1);
            spaces(-1, 1);
            getkey();
            return std::string("ok");
        });
        EXPECT_EQ(r.cursor, "7,33,#");
        EXPECT_EQ(r.shot.row(7), std::string(33, ' ') + "Y");
    }
}

TEST(getxkey, function_key_layout)
{
    // getxkey returns the scan code in the high byte with a zero low byte. In the IBM layout the
    // odd keys run from 3B to 3F and the even ones from 40 to 44: F2 gives 4000 and F3 gives 3C00.
    const char *keys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"};
    //                    F1    F2    F3    F4    F5    F6    F7    F8    F9    F10
    const char *ibm = "3B00 4000 3C00 4100 3D00 4200 3E00 4300 3F00 4400";
    const char *plain = "3B00 3C00 3D00 3E00 3F00 4000 4100 4200 4300 4400";
    for (int pfibm : {1, 0}) {
        SCOPED_TRACE(pfibm ? "IBM PC layout" : "plain layout");
        auto r = run(0, std::vector<std::string>(std::begin(keys), std::end(keys)), [pfibm] {
            conset.pfibm = pfibm;
            std::string out;
            for (int i = 0; i < 10; i++)
                out += (i ? " " : "") + hex(getxkey());
            return out;
        });
        EXPECT_EQ(r.value, pfibm ? ibm : plain);
        EXPECT_EQ(r.shot.row(0), ""); // no echo
    }
}

TEST(getxkey, characters_and_other_extended_keys_unchanged)
{
    // Unlike getkey, getxkey keeps 'a' in lower case. Shifted and Alt function keys keep their own
    // scan codes. The loop's 7 must match the number of keys in the script.
    auto r = run(0, {"a", "Alt-B", "Home", "Shift-F3", "Alt-F2", "Esc", "Ctrl-C"}, [] {
        std::string out;
        for (int i = 0; i < 7; i++)
            out += (i ? " " : "") + hex(getxkey());
        return out;
    });
    EXPECT_EQ(r.value, "0061 3000 4700 5600 6900 001B 0003");
    EXPECT_EQ(r.shot.row(0), "");
}

TEST(altletter, letter_rows_of_the_keyboard)
{
    // Letters on one keyboard row have consecutive scan codes, so a start and an index give the
    // code: B is fifth in the bottom row, 0x2C + 4 = 0x30, the code of Alt-B.
    const char *rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    const int starts[] = {0x10, 0x1E, 0x2C};
    for (int r = 0; r < 3; r++)
        for (int i = 0; rows[r][i]; i++)
            EXPECT_EQ(altletter(starts[r] + i), rows[r][i]) << std::hex << starts[r] + i;
    // Most of these codes sit just outside a row's ends, such as 0x1A after P at 0x19 and 0x1D
    // before A at 0x1E, where a wrong bound would show first.
    for (int scan : {0x00, 0x0F, 0x1A, 0x1D, 0x27, 0x2B, 0x33, 0x3B, 0x78, 0xFF})
        EXPECT_EQ(altletter(scan), 0) << std::hex << scan;
}
