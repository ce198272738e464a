// The console driver's stand-in: sequences in, cells, attributes and the DOS
// cursor out, and the colour adapter's CRT cursor following it.
#include "platform/video/ansi.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/video/vstate.h"

namespace
{

struct ansifixture : ::testing::Test {
    // Also called by hand from the sequence table, so it has to undo whatever a case leaves
    // behind: cells, row count, colours and cursor.
    void SetUp() override
    {
        video_reset();
        video_setrows(25);
        ansi_reset();
    }
    static void feed(const std::string &s) { ansi_write(s.data(), static_cast<int>(s.size())); }
    // The low byte of a cell is the character and the high byte its attribute, so 0x1720 is a
    // space in attribute 0x17.
    static uint16_t cell(int row, int col) { return video_cells(colorseg)[row * ncols + col]; }
    static std::string text(int row)
    {
        std::string s;
        for (int c = 0; c < ncols; c++)
            s += static_cast<char>(cell(row, c) & 0xFF);
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole string
        // is erased and the row reads as "".
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
};

struct seqcase {
    const char *what;
    std::string input;
    int row, col;   // DOS cursor afterwards
    int prow, pcol; // a cell to look at
    char ch;        // its character
    uint8_t attr;   // and attribute
};

TEST_F(ansifixture, SequencesGiveCellsAttributesAndCursor)
{
    // ANSI has red in bit 0 and blue in bit 2, the PC the reverse: in 0;33;44 foreground 3 becomes
    // 6 and background 4 becomes 1, giving 0x16.
    const seqcase cases[] = {
        {"plain text", "abc", 0, 3, 0, 2, 'c', 0x07},
        {"CR returns", "abc\rX", 0, 1, 0, 0, 'X', 0x07},
        {"LF keeps the column", "ab\nc", 1, 3, 1, 2, 'c', 0x07},
        {"BS moves back, not erasing", "ab\b", 0, 1, 0, 1, 'b', 0x07},
        {"BS stops at column 0", "\b\bq", 0, 1, 0, 0, 'q', 0x07},
        {"TAB goes to the next stop", "a\tb", 0, 9, 0, 8, 'b', 0x07},
        {"CUP is 1-based row;col", "\x1b[3;5Hx", 2, 5, 2, 4, 'x', 0x07},
        {"CUP defaults to home", "abc\x1b[Hz", 0, 1, 0, 0, 'z', 0x07},
        {"CUP is clamped", "w\x1b[99;99H", 24, 79, 0, 0, 'w', 0x07},
        {"SGR bold", "\x1b[1mB", 0, 1, 0, 0, 'B', 0x0F},
        {"SGR 2 is blink", "\x1b[2mB", 0, 1, 0, 0, 'B', 0x87},
        {"SGR 3 is bold and blink", "\x1b[3mB", 0, 1, 0, 0, 'B', 0x8F},
        {"SGR 5 blink", "\x1b[5mB", 0, 1, 0, 0, 'B', 0x87},
        {"SGR 7 reverse", "\x1b[7mR", 0, 1, 0, 0, 'R', 0x70},
        {"status colours 0;30;47", "\x1b[0;30;47ms", 0, 1, 0, 0, 's', 0x70},
        {"ANSI red is PC 4", "\x1b[31mr", 0, 1, 0, 0, 'r', 0x04},
        {"ANSI blue background is PC 1", "\x1b[0;33;44my", 0, 1, 0, 0, 'y', 0x16},
        {"ANSI cyan is PC 3", "\x1b[36mc", 0, 1, 0, 0, 'c', 0x03},
        {"bold highlight 1;37;40", "\x1b[1;37;40mh", 0, 1, 0, 0, 'h', 0x0F},
        {"SGR 0 resets", "\x1b[1;31;42m\x1b[0mn", 0, 1, 0, 0, 'n', 0x07},
        {"ESC[m is ESC[0m", "\x1b[1m\x1b[mn", 0, 1, 0, 0, 'n', 0x07},
        {"unknown sequence swallowed", "\x1b[5zq", 0, 1, 0, 0, 'q', 0x07},
        {"cursor forward", "\x1b[10Ck", 0, 11, 0, 10, 'k', 0x07},
        {"save and restore", "ab\x1b[s\x1b[5;5H\x1b[uc", 0, 3, 0, 2, 'c', 0x07},
    };
    for (const seqcase &c : cases) {
        // gtest runs SetUp once per test, so each table entry needs its own call to start clean.
        SetUp();
        feed(c.input);
        EXPECT_EQ(ansi.row, c.row) << c.what;
        EXPECT_EQ(ansi.col, c.col) << c.what;
        EXPECT_EQ(cell(c.prow, c.pcol) & 0xFF, static_cast<uint8_t>(c.ch)) << c.what;
        EXPECT_EQ(cell(c.prow, c.pcol) >> 8, c.attr) << c.what;
        // The adapter's cursor is a linear cell offset: row 2, column 5 must give 2 * 80 + 5 =
        // 165.
        EXPECT_EQ(video_cursor(colorseg), c.row * ncols + c.col) << c.what;
        EXPECT_EQ(vid.visible, colorseg) << c.what;
    }
}

TEST_F(ansifixture, ErasesUseTheCurrentAttribute)
{
    feed("0123456789\r\nabcdefghij\r\nKLMNOPQRST");
    // Column 5 is 1-based, so the digits in cells 0 to 3 stay and cells 4 to 79 become blanks in
    // 0x17.
    feed("\x1b[1;5H\x1b[44m\x1b[K");
    EXPECT_EQ(text(0), "0123");
    EXPECT_EQ(cell(0, 4), 0x1720);
    EXPECT_EQ(cell(0, 79), 0x1720);
    EXPECT_EQ(text(1), "abcdefghij");
    // Erases from row 1, column 2 to the end of the screen and leaves the cursor there, while the
    // 2J further down homes it.
    feed("\x1b[2;3H\x1b[0J");
    EXPECT_EQ(text(1), "ab");
    EXPECT_EQ(text(2), "");
    EXPECT_EQ(cell(24, 79), 0x1720);
    EXPECT_EQ(ansi.row, 1);
    EXPECT_EQ(ansi.col, 2);
    feed("\x1b[0m\x1b[2J");
    for (int r = 0; r < 25; r++)
        EXPECT_EQ(text(r), "") << r;
    EXPECT_EQ(cell(10, 10), 0x0720);
    EXPECT_EQ(ansi.row, 0);
    EXPECT_EQ(ansi.col, 0);
}

TEST_F(ansifixture, LineFeedOnTheLastRowScrollsTheScreenRowsOnly)
{
    video_setrows(12);
    for (int i = 0; i < 12; i++)
        feed("line " + std::to_string(i) + "\r\n");
    EXPECT_EQ(text(0), "line 1");
    EXPECT_EQ(text(10), "line 11");
    EXPECT_EQ(text(11), "");
    EXPECT_EQ(ansi.row, 11);
    EXPECT_EQ(text(12), ""); // beyond the screen nothing moved in
}

TEST_F(ansifixture, WrapsAtColumnEightyAndScrollsAtTheBottomRightCell)
{
    feed(std::string(79, 'a') + "bc");
    EXPECT_EQ(cell(0, 79) & 0xFF, 'b');
    EXPECT_EQ(text(1), "c");
    EXPECT_EQ(ansi.row, 1);
    EXPECT_EQ(ansi.col, 1);
    // The wrap after the last cell scrolls at once, without waiting for another character, so Z is
    // found on row 23.
    feed("\x1b[25;80HZ");
    EXPECT_EQ(text(23).back(), 'Z'); // the last cell written moved the screen up
    EXPECT_EQ(ansi.row, 24);
    EXPECT_EQ(ansi.col, 0);
    // With wrapping off, x lands in column 78, y in 79, and z overwrites y there.
    feed("\x1b[=7l\x1b[1;79Hxyz");
    EXPECT_EQ(cell(0, 79) & 0xFF, 'z');
    EXPECT_EQ(ansi.row, 0);
}

TEST_F(ansifixture, VideoModeSetClearsKeepsRowsAndRecordsTheMode)
{
    video_setrows(43);
    // Bold red and a cursor on row 39 are set first, so the checks can tell that the mode set
    // homes the cursor and clears with 0x07, not with the current colours.
    feed("\x1b[1;31mhello\x1b[40;1H");
    feed("\x1b[=2h");
    EXPECT_EQ(text(0), "");
    EXPECT_EQ(cell(0, 0), 0x0720);
    EXPECT_EQ(ansi.row, 0);
    EXPECT_EQ(video_rows(), 43);
    EXPECT_EQ(vid.videomode, 2);
    feed("\x1b[43;1H\x1b[=3hq");
    EXPECT_EQ(vid.videomode, 3);
    EXPECT_EQ(ansi.row, 0);
    EXPECT_EQ(cell(0, 0) & 0xFF, 'q');
    EXPECT_EQ(cell(0, 0) >> 8, 0x0C); // the driver's colours survive a mode set
}

TEST_F(ansifixture, BellIsFlaggedForTheTerminalNotWritten)
{
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \x07 escape.
    feed("a\x07"
         "b");
    EXPECT_TRUE(ansi.bell);
    EXPECT_EQ(text(0), "ab");
}

TEST_F(ansifixture, TheBellLeavesADirectVideoScreenShowing)
{
    vram(monoseg)[0] = 0x0741;
    outp(0x3B4, 15);
    outp(0x3B5, 1);
    // A nonzero offset, so a bell that copied the driver's home cursor to the adapter would show
    // up.
    video_setcursor(colorseg, 500);
    feed("\x07");
    EXPECT_TRUE(ansi.bell);
    EXPECT_EQ(vid.visible, monoseg);
    EXPECT_EQ(video_cursor(colorseg), 500);
    EXPECT_EQ(video_cursor(monoseg), 1);
}

TEST_F(ansifixture, BrokenSequencesDoNotEatText)
{
    feed("\x1b[12\rok");
    EXPECT_EQ(text(0), "ok");
    // The character after a lone ESC goes with it, so x vanishes and only y is added.
    feed("\x1b"
         "xy");
    EXPECT_EQ(text(0), "oky");
}

} // namespace
