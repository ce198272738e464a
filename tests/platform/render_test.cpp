// The terminal renderer: the bytes it sends for a screen, checked by a small
// terminal model (cursor addressing, erase, SGR, UTF-8) and by their size.
#include "platform/term/render.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/sys/cp437.h"
#include "platform/video/video.h"
#include "tests/platform/vtermfix.h"

namespace
{

// The cells start as spaces (0x20) in attribute 0x07. A view only borrows them, so it must not
// outlive the screen it was taken from.
struct screen {
    std::vector<uint16_t> cells = std::vector<uint16_t>(maxrows * ncols, 0x0720);
    rscreen view(int rows = 25, bool mono = false, int cursor = 0) const
    {
        rscreen s;
        s.cells = cells.data();
        s.rows = rows;
        s.mono = mono;
        s.cursor = cursor;
        return s;
    }
    void text(int row, int col, const std::string &t, uint8_t attr)
    {
        // A cell holds its attribute in the high byte and its character code in the low byte, so
        // 0xC9 in 0x1E becomes 0x1EC9. Without the cast to uint8_t a signed char would extend 0xC9
        // with ones and overwrite the attribute. Text that passes the last column runs on into the
        // next row.
        for (size_t i = 0; i < t.size(); i++)
            cells[size_t(row * ncols + col) + i] =
                static_cast<uint16_t>(attr << 8 | static_cast<uint8_t>(t[i]));
    }
};

void expectshown(const vterm &t, const screen &s, int rows, bool mono)
{
    expectshown(t, s.cells.data(), rows, mono);
}

TEST(Render, FirstDrawPaintsTheScreenAndPlacesTheCursor)
{
    screen s;
    s.text(0, 0, "ZORVELIN", 0x0F);
    s.text(5, 10, "\xC9\xCD\xBB \x01 \xE1", 0x1E); // box corners, a face, sharp s
    renderer r;
    r.termrows = 25;
    std::string out;
    render(r, s.view(25, false, 5 * ncols + 12), out);
    // Searching backwards from position 0 can match only at the start, so the reset, home and
    // erase must come before anything else sent.
    EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
    // These three cells share one attribute, so their UTF-8 bytes must follow each other with no
    // cursor move or SGR in between.
    EXPECT_NE(out.find("\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"), std::string::npos); // ╔═╗
    EXPECT_NE(out.find("\xE2\x98\xBA"), std::string::npos);                         // ☺
    vterm t(25, 80);
    t.feed(out);
    expectshown(t, s, 25, false);
    EXPECT_EQ(t.row, 5);
    EXPECT_EQ(t.col, 12);
    EXPECT_TRUE(t.cursor);
}

TEST(Render, NothingChangedSendsNothingAndOneCellSendsAFewBytes)
{
    screen s;
    for (int row = 0; row < 25; row++)
        s.text(row, 0, std::string(80, static_cast<char>('a' + row % 26)), row % 3 ? 0x07 : 0x70);
    renderer r;
    r.termrows = 25;
    std::string out;
    render(r, s.view(), out);
    out.clear();
    render(r, s.view(), out);
    EXPECT_EQ(out, "");
    s.text(12, 40, "X", 0x0F);
    // Row 12, column 40 counted from 0 is 13;41 in the terminal's count from 1. The cursor is
    // asked for at column 41, which is where writing the X leaves it.
    render(r, s.view(25, false, 12 * ncols + 41), out);
    EXPECT_LE(out.size(), 32u) << out;
    EXPECT_NE(out.find("\x1b[13;41H"), std::string::npos);
    EXPECT_NE(out.find('X'), std::string::npos);
}

struct sgrcase {
    uint8_t attr;
    bool mono;
    const char *sgr;
    bool invisible;
};

TEST(Render, AttributesBecomeSgr)
{
    // In colour, 0x1E splits into foreground E (bright yellow, 93) and background 1 (blue, 44):
    // blue is the lowest colour bit here but the highest in SGR, so red and blue trade places. Bit
    // 7 is blink, not a bright background, as 0x84 shows. In monochrome, 0x00 and 0x88 get the
    // same SGR as plain text, so only render_invisible tells them apart. Black on black in colour
    // does not count as invisible.
    const sgrcase cases[] = {
        {0x07, false, "\x1b[0;37;40m", false}, {0x0F, false, "\x1b[0;97;40m", false},
        {0x70, false, "\x1b[0;30;47m", false}, {0x1E, false, "\x1b[0;93;44m", false},
        {0x4C, false, "\x1b[0;91;41m", false}, {0x84, false, "\x1b[0;31;40;5m", false},
        {0x00, false, "\x1b[0;30;40m", false}, {0x36, false, "\x1b[0;33;46m", false},
        {0x07, true, "\x1b[0m", false},        {0x0F, true, "\x1b[0;1m", false},
        {0x01, true, "\x1b[0;4m", false},      {0x09, true, "\x1b[0;4;1m", false},
        {0x70, true, "\x1b[0;7m", false},      {0xF0, true, "\x1b[0;7;5m", false},
        {0x87, true, "\x1b[0;5m", false},      {0x00, true, "\x1b[0m", true},
        {0x88, true, "\x1b[0m", true},         {0x02, true, "\x1b[0m", false},
    };
    for (const sgrcase &c : cases) {
        EXPECT_EQ(render_sgr(c.attr, c.mono), c.sgr) << std::hex << int(c.attr) << " " << c.mono;
        EXPECT_EQ(render_invisible(c.attr, c.mono), c.invisible) << std::hex << int(c.attr);
    }
}

TEST(Render, InvisibleMonochromeCellsShowBlanks)
{
    screen s;
    s.text(0, 0, "secret", 0x00);
    s.text(1, 0, "shown", 0x07);
    renderer r;
    r.termrows = 25;
    std::string out;
    render(r, s.view(25, true), out);
    EXPECT_EQ(out.find("secret"), std::string::npos);
    EXPECT_NE(out.find("shown"), std::string::npos);
}

TEST(Render, RandomChangesAlwaysLeaveTheTerminalShowingTheScreen)
{
    std::mt19937 rng(1988);
    for (bool mono : {false, true}) {
        screen s;
        renderer r;
        r.termrows = 43;
        // Renderer and terminal model start together for each mode and last through its 40 rounds.
        // Each output is applied over what earlier ones left, so a changed cell that was not sent
        // fails the comparison.
        vterm t(43, 80);
        for (int round = 0; round < 40; round++) {
            int n = static_cast<int>(rng() % 200);
            for (int i = 0; i < n; i++)
                s.cells[rng() % (43 * ncols)] = static_cast<uint16_t>(rng() & 0xFFFF);
            std::string out;
            render(r, s.view(43, mono, static_cast<int>(rng() % 3440)), out);
            t.feed(out);
            expectshown(t, s, 43, mono);
        }
    }
}

TEST(Render, TheCursorBeyondTheScreenIsHidden)
{
    screen s;
    renderer r;
    r.termrows = 25;
    std::string out;
    // With 25 rows of 80 the last cell is 1999, so 2000 is the first position beyond the screen.
    render(r, s.view(25, false, 2000), out);
    vterm t(25, 80);
    t.feed(out);
    EXPECT_FALSE(t.cursor);
    out.clear();
    render(r, s.view(25, false, 0), out);
    t.feed(out);
    EXPECT_TRUE(t.cursor);
}

TEST(Render, ASmallWindowShowsTheTopLeftAndANotice)
{
    screen s;
    // "row0" and 70 dots fill columns 0 to 73, so END begins at column 74 at the earliest, outside
    // a window of 70. The longest line is 78 characters and stays within its own row.
    for (int row = 0; row < 25; row++)
        s.text(row, 0, "row" + std::to_string(row) + std::string(70, '.') + "END", 0x07);
    renderer r;
    r.termrows = 20;
    r.termcols = 70;
    std::string out;
    render(r, s.view(), out);
    vterm t(20, 70);
    t.feed(out);
    EXPECT_EQ(out.find("END"), std::string::npos);   // beyond column 70
    EXPECT_EQ(out.find("row19"), std::string::npos); // the last line holds the notice
    EXPECT_NE(out.find("row18"), std::string::npos);
    std::string last;
    for (int c = 0; c < 70; c++)
        last += static_cast<char>(t.ch[t.at(19, c)]);
    // The line read back is exactly 70 characters, so the notice must have at least that many for
    // the two to be equal.
    EXPECT_EQ(last, render_notice(25).substr(0, 70));
    EXPECT_NE(render_notice(25).find("80 x 25"), std::string::npos);
    // Back to a big enough window: the notice goes and everything is shown.
    r.termrows = 25;
    r.termcols = 80;
    // The model below is new and has seen none of the earlier output, so this one draw has to
    // contain the whole screen.
    r.full = true;
    out.clear();
    render(r, s.view(), out);
    vterm big(25, 80);
    big.feed(out);
    expectshown(big, s, 25, false);
}

TEST(Render, FewerRowsRepaintsSoNoOldRowsRemain)
{
    screen s;
    s.text(30, 0, "old row", 0x07);
    renderer r;
    r.termrows = 50;
    std::string out;
    render(r, s.view(43), out);
    out.clear();
    // Neither the window size nor r.full changes here: the drop from 43 rows to 25 must by itself
    // bring the erase, or row 30 would stay visible.
    render(r, s.view(25), out);
    EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
    EXPECT_EQ(out.find("old row"), std::string::npos);
}

} // namespace
