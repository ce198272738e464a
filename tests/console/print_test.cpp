// The print routines in the three screen modes and on outfp: texts with
// highlight markers, single characters, fields, blanks and numbers.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "catalog/catalog.h"
#include "tests/console/screenfix.h"
#include "console/msgbuf.h"

using namespace screenfix;

namespace
{

// Tests that loop over these modes call the print routines in the test process itself, not in a
// forked child, so each pass starts with fresh(mode) to drop what the pass before left on the
// screen.
constexpr int modes[] = {0, 1, 2};
// Text attribute bytes of the PC screen: bright is normal with the intensity bit, 0x08, added.
constexpr uint8_t normal = 0x07, bright = 0x0F;

// Fills a row with 'x' so that a test can see which cells a routine wrote.
void xrow(int r)
{
    // Writes 79 characters, columns 0 to 78, so that the cursor does not run past the end of the
    // row.
    curpos(0, r, 1);
    putmsg(std::string(79, 'x').c_str(), 1);
    cret();
}

} // namespace

TEST(putmsg, markers_switch_the_highlight_on_the_screen)
{
    // \f and \t take no cell: from column 10, A, B and C stand at 10, 11 and 12, and the cursor
    // ends at 13.
    for (int mode : modes) {
        SCOPED_TRACE(modename(mode));
        fresh(mode);
        curpos(10, 3, 1);
        putmsg("A\fB\tC", 1);
        EXPECT_EQ(row(3).substr(10, 4), "ABC ");
        EXPECT_EQ(attr(3, 10), normal);
        EXPECT_EQ(attr(3, 11), bright);
        EXPECT_EQ(attr(3, 12), normal);
        EXPECT_EQ(currow(), 3);
        EXPECT_EQ(curcol(), 13);
        // The highlight ends with \t only; a text may leave it on.
        putmsg("\fD", 1);
        putmsg("E", 1);
        EXPECT_EQ(attr(3, 13), bright);
        // A highlight left on carries over into the next putmsg in mode 0, while in modes 1 and 2
        // that call writes normal text again. A text that must look the same in all three modes
        // has to close its own highlight.
        EXPECT_EQ(attr(3, 14), mode == 0 ? bright : normal);
    }
}

TEST(putmsg, outfp_gets_every_byte_unchanged)
{
    // A last argument of 0 sends the output to outfp, where the markers are plain bytes. out keeps
    // collecting, so the second expected string begins with the first, and the blank row 0 shows
    // that nothing went to the screen.
    for (int mode : modes) {
        SCOPED_TRACE(modename(mode));
        fresh(mode);
        memout out;
        putmsg("A\fB\tC", 0);
        EXPECT_EQ(out.str(), std::string("A\fB\tC"));
        putline("\fline\t", 0);
        putch('\f', 0);
        newline(0);
        EXPECT_EQ(out.str(), std::string("A\fB\tC\fline\t\n\f\n"));
        EXPECT_EQ(row(0), std::string(80, ' '));
    }
}

TEST(putmsg, line_feed_starts_the_next_row)
{
    for (int mode : modes) {
        SCOPED_TRACE(modename(mode));
        fresh(mode);
        // Starting at column 30 shows that \n returns to column 0 instead of continuing below the
        // text. putline then goes on from column 2 of row 6 and ends that line itself.
        curpos(30, 5, 1);
        putmsg("ab\ncd", 1);
        putline("ef", 1);
        EXPECT_EQ(row(5).substr(30, 3), "ab ");
        EXPECT_EQ(row(6).substr(0, 5), "cdef ");
        EXPECT_EQ(currow(), 7);
        EXPECT_EQ(curcol(), 0);
    }
}

TEST(putmsghl, whole_text_highlighted_markers_kept_as_characters)
{
    // Here \f fills a cell of its own, so three cells are bright. The highlight ends with the
    // call, and the following putmsg needs no \t before it.
    for (int mode : modes) {
        SCOPED_TRACE(modename(mode));
        fresh(mode);
        curpos(0, 2, 1);
        putmsghl("a\fb", 1);
        putmsg("z", 1);
        EXPECT_EQ(row(2).substr(0, 4), "a\fbz");
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(attr(2, c), bright) << "column " << c;
        EXPECT_EQ(attr(2, 3), normal);
    }
}

TEST(puthl, one_highlighted_character_then_normal_text)
{
    // puthl has no argument to choose the output; it writes to the screen.
    for (int mode : modes) {
        SCOPED_TRACE(modename(mode));
        fresh(mode);
        curpos(5, 1, 1);
        puthl('Q');
        putch('r', 1);
        EXPECT_EQ(row(1).substr(5, 2), "Qr");
        EXPECT_EQ(attr(1, 5), bright);
        EXPECT_EQ(attr(1, 6), normal);
    }
}

TEST(putch, every_code_reaches_the_screen_and_outfp)
{
    // 255 included: the DOS console's direct output cannot carry it.
    const int codes[] = {'A', 0x80, 0xB3, 0xFE, 0xFF};
    for (int mode : modes) {
        SCOPED_TRACE(modename(mode));
        fresh(mode);
        curpos(0, 4, 1);
        memout out;
        for (int c : codes) {
            putch(c, 1);
            putch(c, 0);
        }
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(static_cast<unsigned char>(ch(4, i)), codes[i]) << "code " << codes[i];
        EXPECT_EQ(out.str(), "A\x80\xB3\xFE\xFF");
    }
}

TEST(putfield, exactly_width_columns_cut_or_padded)
{
    struct {
        int width;
        const char *text;
        const char *field;
    } cases[] = {
        {12, "HELLO", "HELLO       "},
        {12, "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKL"},
        {12, "", "            "},
        {3, "a\fb\tc", "a\fb"}, // markers are plain characters here
        {0, "IGNORED", ""},
        {-4, "IGNORED", ""},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
        // The expected text gives the column count, since the width may be negative: for -4 it is
        // 0, and the checks below then require that the cell at column 20 and the cursor are
        // unchanged.
        size_t w = strlen(c.field);
        {
            fresh(0);
            memout out;
            putfield(c.width, c.text, 0);
            EXPECT_EQ(out.str(), c.field);
        }
        for (int mode : modes) {
            SCOPED_TRACE(modename(mode));
            fresh(mode);
            xrow(6);
            curpos(20, 6, 1);
            putfield(c.width, c.text, 1);
            EXPECT_EQ(row(6).substr(20, w), c.field);
            // The first cell after the field must still hold its 'x': with width 12 from column 20
            // that is column 32. Padding or text that ran one column too far would overwrite it.
            EXPECT_EQ(ch(6, 20 + static_cast<int>(w)), 'x');
            EXPECT_EQ(curcol(), 20 + static_cast<int>(w));
            for (size_t i = 0; i < w; i++)
                EXPECT_EQ(attr(6, 20 + static_cast<int>(i)), normal);
        }
    }
}

TEST(putfieldhl, text_highlighted_padding_by_mode)
{
    for (int mode : modes) {
        SCOPED_TRACE(modename(mode));
        fresh(mode);
        curpos(3, 8, 1);
        // "Games" fills columns 3 to 7 and its padding 8 to 10; "Business" is cut to "Bus" at 11
        // to 13, which leaves the cursor at 14.
        putfieldhl(8, "Games");
        putfieldhl(3, "Business");
        EXPECT_EQ(row(8).substr(3, 12), "Games   Bus ");
        for (int c = 3; c < 8; c++)
            EXPECT_EQ(attr(8, c), bright);
        // Through DOS the padding is normal text; in video memory the whole
        // field is one highlighted block.
        for (int c = 8; c < 11; c++)
            EXPECT_EQ(attr(8, c), mode == 0 ? normal : bright);
        EXPECT_EQ(attr(8, 11), bright);
        EXPECT_EQ(curcol(), 14);
    }
}

TEST(spaces, blanks_forward_and_moves_back_on_the_screen_only)
{
    {
        fresh(0);
        memout out;
        // A file has no cursor to move back, so a negative count writes nothing there. On the
        // screen it moves without erasing.
        spaces(-3, 0);
        EXPECT_EQ(out.str(), "");
        spaces(3, 0);
        spaces(0, 0);
        EXPECT_EQ(out.str(), "   ");
    }
    for (int mode : modes) {
        SCOPED_TRACE(modename(mode));
        fresh(mode);
        xrow(2);
        curpos(10, 2, 1);
        spaces(-3, 1);
        EXPECT_EQ(curcol(), 7);
        // Y replaces the 'x' at column 7, and the two blanks then cover columns 8 and 9, so the
        // 'x' at column 10 survives.
        putch('Y', 1);
        setattr(slot_status);
        spaces(2, 1);
        setattr(slot_normal);
        EXPECT_EQ(row(2).substr(6, 5), "xY  x");
        EXPECT_EQ(attr(2, 9), 0x70); // blanks take the attribute in use
        EXPECT_EQ(curcol(), 10);
    }
}

TEST(putlong, right_aligned_digits_and_their_count)
{
    // The returned count includes the minus sign but not the padding: 42 in width 5 gives 2, and
    // -7 gives 2. A width too small for the number does not cut it, and zero or a negative width
    // adds no blanks.
    struct {
        int32_t v;
        int width;
        const char *text;
        int digits;
    } cases[] = {
        {42, 5, "   42", 2},
        {-7, 0, "-7", 2},
        {123456, 3, "123456", 6},
        {0, 1, "0", 1},
        {INT32_MIN, 12, " -2147483648", 11},
        {INT32_MAX, -2, "2147483647", 10},
    };
    // The text and the count must be the same whether or not the message buffer is allocated, so
    // the whole table runs once in each state.
    for (bool withbuf : {false, true}) {
        for (auto &c : cases) {
            SCOPED_TRACE(std::string(c.text) + (withbuf ? " in msgbuf" : " without msgbuf"));
            fresh(2);
            if (withbuf)
                ASSERT_EQ(msgalloc(), 0);
            else
                msgrelease();
            memout out;
            EXPECT_EQ(putlong(c.v, c.width, 0), c.digits);
            EXPECT_EQ(out.str(), c.text);
            curpos(0, 1, 1);
            EXPECT_EQ(putlong(c.v, c.width, 1), c.digits);
            EXPECT_EQ(row(1).substr(0, strlen(c.text) + 1), std::string(c.text) + " ");
        }
    }
    // Leaves no message buffer behind for the tests that follow in this process.
    msgrelease();
}

TEST(putint, sixteen_bit_values)
{
    // The lowest value needs six characters with its sign, so width 8 puts two blanks before it.
    struct {
        int16_t v;
        int width;
        const char *text;
        int digits;
    } cases[] = {
        {-32768, 8, "  -32768", 6},
        {32767, 5, "32767", 5},
        {9, 3, "  9", 1},
    };
    for (int mode : modes) {
        for (auto &c : cases) {
            SCOPED_TRACE(std::string(modename(mode)) + ": " + c.text);
            fresh(mode);
            curpos(40, 9, 1);
            EXPECT_EQ(putint(c.v, c.width, 1), c.digits);
            EXPECT_EQ(row(9).substr(40, strlen(c.text)), c.text);
            memout out;
            putint(c.v, c.width, 0);
            EXPECT_EQ(out.str(), c.text);
        }
    }
}

TEST(putfield, a_missing_text_is_an_empty_field)
{
    for (int mode : modes) {
        SCOPED_TRACE(modename(mode));
        fresh(mode);
        xrow(5);
        curpos(10, 5, 1);
        // The two fields still take their widths, columns 10 to 13 and 14 to 16, while a null
        // message writes nothing. The cursor therefore ends at 17, and the 'x' on either side is
        // intact.
        putfield(4, nullptr, 1);
        putfieldhl(3, nullptr);
        putmsg(nullptr, 1);
        putmsghl(nullptr, 1);
        EXPECT_EQ(row(5).substr(9, 9), "x       x");
        EXPECT_EQ(curcol(), 17);
        memout out;
        putfield(4, nullptr, 0);
        putmsg(nullptr, 0);
        EXPECT_EQ(out.str(), "    ");
    }
}
