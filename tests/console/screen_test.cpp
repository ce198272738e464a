// The screen-wide print routines: cursor placement and the hardware cursor,
// clearing, the direct modes' scroll, attributes and colours, snow waits.
#include <gtest/gtest.h>

#include <string>

#include "platform/video/vstate.h" // the adapters' registers the routines program
#include "tests/console/screenfix.h"
#include "console/conmode.h"
#include "console/screen.h"

using namespace screenfix;

namespace
{

// Mode 0 prints through DOS calls, 1 writes straight to monochrome memory and 2 straight to colour
// memory. Tests looping over all three read positions with currow and curcol, which take them from
// ansi in mode 0 and from scr.vpos otherwise. Tests of vpos arithmetic or of the program's own
// scroll loop over {1, 2} only.
constexpr int modes[] = {0, 1, 2};
const std::string blankrow(80, ' ');

// Gives each row its own letter, row 0 'a' up to row 24 'y', so a later check can tell which row
// it sees. Only 79 characters are written: on row 24 an 80th would reach the end of the screen and
// scroll everything up.
void fillrows(int from, int to)
{
    for (int r = from; r <= to; r++) {
        curpos(0, r, 1);
        putmsg(std::string(79, static_cast<char>('a' + r)).c_str(), 1);
    }
}

} // namespace

TEST(curpos, places_the_cursor_and_ignores_outfp)
{
    for (int mode : modes) {
        SCOPED_TRACE(modename(mode));
        fresh(mode);
        curpos(5, 7, 1);
        // The stream replaces outfp only after the first move, so it would catch output from the
        // second call alone. That call has flag 0 and must neither write nor move the cursor.
        memout out;
        curpos(30, 10, 0);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(currow(), 7);
        EXPECT_EQ(curcol(), 5);
        putch('*', 1);
        EXPECT_EQ(ch(7, 5), '*');
        if (mode != 0) {
            // vpos is a byte offset with two bytes per cell and 160 per row. putch has moved on
            // from column 5 to 6, giving 7 * 160 + 12 = 1132.
            EXPECT_EQ(scr.vpos, 7 * 160 + 6 * 2);
        }
    }
}

TEST(newline, next_row_start_and_cret_row_start)
{
    for (int mode : modes) {
        SCOPED_TRACE(modename(mode));
        fresh(mode);
        curpos(10, 3, 1);
        newline(1);
        EXPECT_EQ(currow(), 4);
        EXPECT_EQ(curcol(), 0);
        putmsg("abc", 1);
        cret();
        EXPECT_EQ(currow(), 4);
        EXPECT_EQ(curcol(), 0);
        putch('Z', 1);
        // cret goes back without erasing, so 'Z' replaces only the 'a' of "abc".
        EXPECT_EQ(row(4).substr(0, 4), "Zbc ");
    }
}

TEST(synccur, the_adapters_own_controller_follows_vpos)
{
    // Both controllers get a known value first, so a write to the wrong adapter shows up as a
    // change in kept. 1999 is the last cell of a 25-row screen, 24 * 80 + 79.
    struct {
        int mode;
        uint16_t moved, kept;
    } cases[] = {{1, monoseg, colorseg}, {2, colorseg, monoseg}};
    for (auto &c : cases) {
        SCOPED_TRACE(modename(c.mode));
        fresh(c.mode);
        video_setcursor(c.moved, 0);
        video_setcursor(c.kept, 1999);
        curpos(7, 3, 1);
        // Even after curpos the controller still reads 0, since neither the move nor a zero flag
        // touches it. synccur(1) then stores a cell number rather than vpos's byte offset: 3 * 80
        // + 7 = 247.
        synccur(0);
        EXPECT_EQ(video_cursor(c.moved), 0);
        synccur(1);
        EXPECT_EQ(video_cursor(c.moved), 3 * 80 + 7);
        EXPECT_EQ(video_cursor(c.kept), 1999);
    }
    // Through DOS the driver keeps the cursor; synccur leaves the mono one alone.
    fresh(0);
    video_setcursor(monoseg, 1234);
    curpos(7, 3, 1);
    synccur(1);
    EXPECT_EQ(video_cursor(monoseg), 1234);
    EXPECT_EQ(video_cursor(colorseg), 3 * 80 + 7);
}

TEST(cls, clears_the_screen_and_the_menu_bookkeeping)
{
    for (int mode : modes) {
        SCOPED_TRACE(modename(mode));
        fresh(mode);
        fillrows(0, 24);
        // Both flags are raised by hand so that cls(0) can be seen to leave them and the text
        // alone, and cls(1) to reset them along with the screen.
        scr.menushown = scr.belowused = 1;
        cls(0);
        EXPECT_EQ(scr.menushown, 1);
        EXPECT_EQ(row(3)[0], 'd');
        cls(1);
        EXPECT_EQ(scr.menushown, 0);
        EXPECT_EQ(scr.belowused, 0);
        for (int r = 0; r < 25; r++)
            EXPECT_EQ(row(r), blankrow) << "row " << r;
        EXPECT_EQ(currow(), 0);
        EXPECT_EQ(curcol(), 0);
    }
}

TEST(cls, direct_blanks_take_the_base_normal_attribute)
{
    for (int mode : {1, 2}) {
        SCOPED_TRACE(modename(mode));
        fresh(mode);
        // A slot holds attrib, foreground and background in ANSI colour numbers, where blue is 4.
        // The PC attribute has blue as 1, so this becomes 0x17, and a blank cell is that byte
        // above the space 0x20: 0x1720.
        conset.colortab[slot_normal] = {0, 7, 4}; // white on blue
        setcolors(0);
        setattr(slot_status); // a selected attribute does not colour the blanks
        cls(1);
        EXPECT_EQ(cell(0, 0), 0x1720);
        EXPECT_EQ(cell(24, 79), 0x1720);
        EXPECT_EQ(scr.vpos, 0);
    }
}

TEST(clear, to_end_of_line_screen_and_line_ranges)
{
    for (int mode : modes) {
        SCOPED_TRACE(modename(mode));
        fresh(mode);
        fillrows(3, 6);
        curpos(10, 4, 1);
        clreol(1);
        EXPECT_EQ(row(4), std::string(10, 'e') + std::string(70, ' '));
        EXPECT_EQ(row(5)[0], 'f');
        EXPECT_EQ(curcol(), 10);
        // The cursor is still at column 10 of row 4, so a clreos that ignored its zero flag would
        // wipe row 5.
        clreol(0);
        clreos(0);
        EXPECT_EQ(row(5)[0], 'f');
        curpos(20, 5, 1);
        clreos(1);
        EXPECT_EQ(row(5), std::string(20, 'f') + std::string(60, ' '));
        EXPECT_EQ(row(6), blankrow);
        EXPECT_EQ(row(3)[78], 'd');
        EXPECT_EQ(currow(), 5);
        EXPECT_EQ(curcol(), 20);
        // The rows are filled again because the clears above emptied most of them. clrlines
        // includes both end rows and leaves the cursor at the start of the first.
        fillrows(3, 6);
        clrlines(3, 5);
        EXPECT_EQ(row(3), blankrow);
        EXPECT_EQ(row(5), blankrow);
        EXPECT_EQ(row(6)[0], 'g');
        EXPECT_EQ(currow(), 3);
        EXPECT_EQ(curcol(), 0);
    }
}

TEST(scrollchk, text_past_the_last_cell_scrolls_one_row_first)
{
    for (int mode : {1, 2}) {
        SCOPED_TRACE(modename(mode));
        fresh(mode);
        curpos(0, 1, 1);
        putmsg("SECOND", 1);
        scr.menushown = 1;
        // Ten characters from column 75 don't fit, so the screen scrolls before any is written and
        // the start moves up to row 23. Five then fill columns 75 to 79 there and five go on row
        // 24. The scroll also drops menushown.
        curpos(75, 24, 1);
        putmsg("0123456789", 1);
        EXPECT_EQ(row(0).substr(0, 7), "SECOND ");
        EXPECT_EQ(row(23).substr(75), "01234");
        EXPECT_EQ(row(24), "56789" + std::string(75, ' '));
        EXPECT_EQ(scr.menushown, 0);
        EXPECT_EQ(currow(), 24);
        EXPECT_EQ(curcol(), 5);
    }
}

TEST(scrollchk, the_count_includes_markers_and_every_routine_checks)
{
    // The limit is start column plus length: 75 + 4 = 79 stays, 75 + 5 = 80 scrolls. Markers count
    // towards the length though they fill no cell, so "\fABCD\t" counts as 6 and scrolls.
    struct {
        const char *what;
        void (*write)();
        bool scrolls;
    } cases[] = {
        {"4 characters at 75", [] { putmsg("ABCD", 1); }, false},
        {"4 characters and 2 markers at 75", [] { putmsg("\fABCD\t", 1); }, true},
        {"5 characters at 75", [] { putmsg("ABCDE", 1); }, true},
        {"field of 5 at 75", [] { putfield(5, "A", 1); }, true},
        {"highlighted field of 4 at 75", [] { putfieldhl(4, "A"); }, false},
        {"5 blanks at 75", [] { spaces(5, 1); }, true},
        {"highlighted text of 5 at 75", [] { putmsghl("ABCDE", 1); }, true},
        {"new line on the last row", [] { newline(1); }, true},
    };
    for (int mode : {1, 2}) {
        for (auto &c : cases) {
            SCOPED_TRACE(std::string(modename(mode)) + ": " + c.what);
            fresh(mode);
            curpos(0, 24, 1);
            // "LAST" is the tracer: it turns up on row 23 only if the write scrolled.
            putmsg("LAST", 1);
            scr.menushown = 1;
            curpos(75, 24, 1);
            c.write();
            EXPECT_EQ(row(23).substr(0, 4), c.scrolls ? "LAST" : "    ");
            EXPECT_EQ(scr.menushown, c.scrolls ? 0 : 1);
        }
    }
}

TEST(scrollchk, one_row_per_call_whatever_the_length)
{
    for (int mode : {1, 2}) {
        SCOPED_TRACE(modename(mode));
        fresh(mode);
        curpos(0, 2, 1);
        putmsg("MARK", 1);
        curpos(0, 24, 1);
        // After the single scroll the text starts at row 23; 160 characters fill the last two rows
        // and 40 fall below the visible screen. A second scroll would have carried "MARK" from row
        // 1 to row 0.
        putmsg(std::string(200, '#').c_str(), 1);
        EXPECT_EQ(row(1).substr(0, 4), "MARK");
        EXPECT_EQ(row(23), std::string(80, '#'));
        EXPECT_EQ(row(24), std::string(80, '#'));
    }
}

TEST(scrollchk, writes_beyond_the_adapter_memory_are_dropped)
{
    for (int mode : {1, 2}) {
        SCOPED_TRACE(modename(mode));
        fresh(mode, 50);
        // A text longer than the rest of a 50-row screen runs past the end
        // of video memory after its one scroll: those cells go nowhere.
        curpos(0, 49, 1);
        putmsg(std::string(300, '=').c_str(), 1);
        EXPECT_EQ(row(48), std::string(80, '='));
        EXPECT_EQ(row(49), std::string(80, '='));
        // Backing up over the first cell leaves vpos outside the memory too.
        curpos(0, 0, 1);
        spaces(-2, 1);
        putfield(3, "xyz", 1);
        clreol(1);
        clreos(1);
        EXPECT_EQ(row(0), blankrow);
        // Row 47 lay above the long text, so '=' here shows that the writes from outside the
        // memory still scrolled the screen. The later curpos brings vpos back into range and
        // printing works again.
        EXPECT_EQ(row(47), std::string(80, '='));
        curpos(0, 0, 1);
        putch('k', 1);
        EXPECT_EQ(ch(0, 0), 'k');
    }
}

TEST(attrof, pc_attribute_of_a_colour_slot)
{
    // The attribute is the background times 16 plus the foreground, with red and blue swapped from
    // ANSI order, plus 0x08 for attrib 1, 0x80 for 2 and both for 3. So {1, 4, 1} gives 0x40 +
    // 0x08 + 0x01 = 0x49.
    struct {
        colorslot slot;
        uint8_t attr;
    } cases[] = {
        {{0, 7, 0}, 0x07}, {{1, 7, 0}, 0x0F}, {{0, 0, 7}, 0x70},
        {{0, 0, 0}, 0x00}, {{1, 4, 1}, 0x49}, // bold blue on red
        {{2, 3, 6}, 0xB6},                    // blinking yellow (brown) on cyan
        {{3, 2, 5}, 0xDA},                    // bold and blink: green on magenta
        {{7, 1, 0}, 0x04},                    // an unknown attrib adds nothing
    };
    fresh(0);
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.slot.attrib << "/" << c.slot.fore << "/" << c.slot.back);
        conset.colortab[slot_hl] = c.slot;
        EXPECT_EQ(attrof(slot_hl), c.attr);
    }
}

TEST(setattr, following_text_in_the_slots_colours)
{
    for (int mode : modes) {
        SCOPED_TRACE(modename(mode));
        fresh(mode);
        conset.colortab[slot_normal] = {0, 6, 4};
        conset.colortab[slot_hl] = {1, 3, 0};
        conset.colortab[slot_status] = {3, 2, 5};
        // setcolors must follow the table changes, as it works out the attribute bytes that
        // setattr selects from.
        setcolors(0);
        curpos(0, 3, 1);
        // Each slot's sequence is complete for these colours (attrib 0 resets).
        for (int slot : {slot_hl, slot_status, slot_normal, 7}) {
            setattr(slot);
            putch('x', 1);
        }
        EXPECT_EQ(attr(3, 0), attrof(slot_hl));
        EXPECT_EQ(attr(3, 1), attrof(slot_status));
        EXPECT_EQ(attr(3, 2), attrof(slot_normal));
        EXPECT_EQ(attr(3, 3), attrof(slot_normal)); // no such slot: nothing changes
    }
}

TEST(setcolors, attribute_bytes_video_mode_and_colour_registers)
{
    // The flag governs only the ANSI mode sequence, which picks mode 2 without colour and 3 with
    // it. The colour adapter's registers are written in mode 2 even with flag 0, and the border
    // colour 9 forms the low digit of 0x39.
    struct {
        int mode, color, flag;
        int videomode;       // after the ANSI mode sequence, -1 none sent
        int modectl, colsel; // colour adapter registers, -1 untouched
    } cases[] = {
        {0, 0, 1, 2, -1, -1},  {0, 1, 1, 3, -1, -1},      {0, 1, 0, -1, -1, -1},
        {1, 1, 1, -1, -1, -1}, {2, 0, 0, -1, 0x2D, 0x39}, {2, 1, 1, -1, 0x29, 0x39},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << modename(c.mode) << " color " << c.color << " flag " << c.flag);
        fresh(c.mode);
        conset.color = c.color;
        conset.colortab[slot_normal] = {0, 2, 0};
        conset.colortab[slot_border] = {1, 4, 0}; // bright blue: 9
        // These marker values must be set after fresh, which calls setcolors itself and may
        // already have programmed the registers.
        vid.videomode = 0;
        vid.modectl = 0x55;
        vid.colsel = 0x55;
        setcolors(c.flag);
        EXPECT_EQ(scr.basenorm, 0x02);
        EXPECT_EQ(scr.normattr, 0x02);
        EXPECT_EQ(scr.hlattr, 0x0F);
        EXPECT_EQ(scr.statattr, 0x70);
        EXPECT_EQ(scr.blank, 0x0220);
        EXPECT_EQ(vid.videomode, c.videomode < 0 ? 0 : c.videomode);
        if (c.modectl >= 0) {
            EXPECT_EQ(vid.modectl, c.modectl);
            // onval keeps the mode control value, and the block operations write it back to turn
            // the display on again.
            EXPECT_EQ(scr.onval, c.modectl);
        } else if (c.videomode < 0) {
            EXPECT_EQ(vid.modectl, 0x55);
        }
        EXPECT_EQ(vid.colsel, c.colsel < 0 ? 0x55 : c.colsel);
    }
}

TEST(setcga, colour_select_then_mode_control)
{
    fresh(2);
    // The first argument goes to mode control and the second to colour select.
    setcga(0x2D, 0x3A);
    EXPECT_EQ(vid.colsel, 0x3A);
    EXPECT_EQ(vid.modectl, 0x2D);
}

TEST(snow, retrace_waits_only_on_the_colour_adapter_when_asked)
{
    struct {
        const char *what;
        void (*write)();
        bool block; // the display goes off and on around it
    } ops[] = {
        {"putch", [] { putch('a', 1); }, false},
        {"puthl", [] { puthl('a'); }, false},
        {"putmsg", [] { putmsg("ab", 1); }, false},
        {"putmsghl", [] { putmsghl("ab", 1); }, false},
        {"putfield", [] { putfield(2, "ab", 1); }, false},
        {"putfieldhl", [] { putfieldhl(2, "ab"); }, false},
        {"cls", [] { cls(1); }, true},
        {"clreol", [] { clreol(1); }, true},
        {"clreos", [] { clreos(1); }, true},
        {"spaces", [] { spaces(3, 1); }, true},
        {"scroll",
         [] {
             curpos(0, 24, 1);
             newline(1);
         },
         true},
    };
    struct {
        int mode, snowchk;
        bool waits;
    } setups[] = {{2, 1, true}, {2, 0, false}, {1, 1, false}};
    for (auto &s : setups) {
        for (auto &op : ops) {
            SCOPED_TRACE(testing::Message()
                         << modename(s.mode) << " snowchk " << s.snowchk << ": " << op.what);
            fresh(s.mode);
            // fresh resets conset, so snowchk has to be set after it.
            conset.snowchk = s.snowchk;
            curpos(10, 5, 1);
            vid.status = 0;     // every read of 0x3DA toggles bits 0 and 3
            vid.modectl = 0x55; // the display-off/on writes land here
            op.write();
            // A routine that never polls the status port leaves the 0 in place, so a non-zero
            // value proves a wait.
            EXPECT_EQ(vid.status != 0, s.waits);
            // The last write of a block operation is onval. Character routines wait without
            // switching the display, and with no waits the block operations don't switch it
            // either, so 0x55 survives.
            EXPECT_EQ(vid.modectl, s.waits && op.block ? scr.onval : 0x55);
        }
    }
}

TEST(beep, bell_through_standard_output)
{
    for (int mode : modes) {
        SCOPED_TRACE(modename(mode));
        fresh(mode);
        curpos(4, 4, 1);
        beep();
        EXPECT_TRUE(ansi.bell);
        // The bell must not be stored as a character cell, which a direct mode would do if it went
        // through putch's path to video memory.
        EXPECT_EQ(row(4), blankrow);
    }
}
