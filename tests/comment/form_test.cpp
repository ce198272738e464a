// The comment editor's form: where everything stands, in which attribute,
// in the three screen modes; the help area in its two modes and both
// function-key layouts; ID records, .ARC members and the core warning.
#include <gtest/gtest.h>

#include "tests/comment/comfix.h"

using comfix::at;

// One F7 moves from the disk's ID record to README.TXT. The expected rows and attributes are the
// same for the three modes, so a difference between modes fails under the trace of that mode.
TEST(commentform, rows_columns_and_attributes_in_every_mode)
{
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(screenfix::modename(mode));
        comfix::options o;
        o.mode = mode;
        o.prepare = comfix::workdisk;
        comfix::result r = comfix::run(comfix::all({"F7"}), o); // on README.TXT
        const screenshot &s = r.shot;
        // The keys hold no F10, so the run has to stop for want of keys with the editor still on
        // the screen. The rows below are read from that last screen.
        ASSERT_TRUE(s.script_ended) << s.all();
        EXPECT_EQ(s.row(0), "              Add comments menu");
        EXPECT_EQ(s.row(1), "");
        EXPECT_EQ(s.row(2), "Disk id: WORK        File name:   README.TXT");
        EXPECT_EQ(s.row(3), "Subdirectory:  Root");
        EXPECT_EQ(s.row(5), "Copy buffer:");
        EXPECT_EQ(s.row(8), "Current file:old comment");
        EXPECT_EQ(s.row(9), "             Docs");
        EXPECT_EQ(s.row(11), "New comment:");
        EXPECT_EQ(s.row(12), "   category:");
        EXPECT_EQ(s.row(14), "");
        EXPECT_EQ(s.row(15), "PF 1 - copy comment                     PF 2 - delete comment");
        EXPECT_EQ(s.row(16), "PF 3 - copy category                    PF 4 - delete category");
        EXPECT_EQ(s.row(17),
                  "PF 5 - copy both                        PF 6 - change search direction");
        EXPECT_EQ(s.row(18), "PF 7 - skip to next                     PF 8 - view file");
        EXPECT_EQ(s.row(19), "PF 9 - add comment and advance          PF10 - return to main menu");
        EXPECT_EQ(s.row(20),
                  "ENTER  - comment/category toggle        INSERT  - insert/overtype toggle");
        EXPECT_EQ(s.row(21), "Alt-PF1 - toggle help                   Ctrl-END - delete to end");
        EXPECT_EQ(s.row(22), "");
        EXPECT_EQ(s.row(23), "");
        // The indicators begin in column 44; what stands to the left of them is not compared. A
        // row shorter than 44 characters would make substr throw.
        EXPECT_EQ(s.row(24).substr(44), " Searching  forward     INSERT OFF");
        // Labels and help in the normal attribute, values highlighted,
        // indicators in the status attribute.
        EXPECT_EQ(s.attr[2][0], 0x07);
        // Columns 9 and 34 are the first characters of WORK and README.TXT, right behind their
        // labels.
        EXPECT_EQ(s.attr[2][9], 0x0F);
        EXPECT_EQ(s.attr[2][34], 0x0F);
        EXPECT_EQ(s.attr[3][15], 0x0F);
        EXPECT_EQ(s.attr[8][13], 0x0F);
        EXPECT_EQ(s.attr[9][13], 0x0F);
        EXPECT_EQ(s.attr[15][0], 0x07);
        EXPECT_EQ(s.attr[24][44], 0x70);
        // Column 67 is the blank in front of INSERT and belongs to the bar; column 43, just left
        // of the first indicator, does not.
        EXPECT_EQ(s.attr[24][67], 0x70);
        EXPECT_EQ(s.attr[24][43], 0x07);
        // The cursor waits at the start of the new comment.
        EXPECT_EQ(s.currow, 11);
        // "New comment:" and one blank take columns 0 to 12, so typing starts in 13.
        EXPECT_EQ(s.curcol, 13);
    }
}

TEST(commentform, alternate_layout_pairs_pf_k_with_pf_k_plus_5)
{
    comfix::options o;
    // With pfibm at 0 the actions keep their places on the screen and only the key numbers change:
    // a row pairs 1 with 6, 2 with 7 and so on, where the other layout pairs 1 with 2.
    o.pfibm = 0;
    o.prepare = comfix::workdisk;
    const screenshot s = comfix::run(comfix::all({}), o).shot;
    EXPECT_EQ(s.row(15), "PF 1 - copy comment                     PF 6 - delete comment");
    EXPECT_EQ(s.row(16), "PF 2 - copy category                    PF 7 - delete category");
    EXPECT_EQ(s.row(17), "PF 3 - copy both                        PF 8 - change search direction");
    EXPECT_EQ(s.row(18), "PF 4 - skip to next                     PF 9 - view file");
    EXPECT_EQ(s.row(19), "PF 5 - add comment and advance          PF10 - return to main menu");
}

// Both key names have to act alike, so the whole sequence runs once for each.
TEST(commentform, help_toggle_shows_the_categories_and_is_kept_for_the_next_run)
{
    for (const char *key : {"Alt-F1", "Shift-F1"}) {
        SCOPED_TRACE(key);
        comfix::options o;
        o.prepare = comfix::workdisk;
        // Text is typed before the toggle so that the checks on row 11 and column 15 (13 plus two
        // characters) show that redrawing the help leaves the comment and the cursor alone.
        comfix::result r = comfix::run(comfix::all({"hi", key}), o);
        const screenshot &s = r.shot;
        // The category list starts one row higher than the key help, in row 14, which is blank in
        // the other mode.
        EXPECT_EQ(s.row(14).substr(0, 36), "A:                        J:        ");
        EXPECT_NE(s.row(15).find("B: Business"), std::string::npos) << s.all();
        EXPECT_NE(s.row(20).find("G: Games"), std::string::npos);
        EXPECT_EQ(s.row(22).substr(0, 3), "I: ");
        EXPECT_NE(s.all().find("W: Word Processing"), std::string::npos);
        EXPECT_EQ(s.row(24).substr(44), " Searching  forward     INSERT OFF");
        EXPECT_EQ(s.row(11), "New comment: hi");
        EXPECT_EQ(s.currow, 11);
        EXPECT_EQ(s.curcol, 15);

        // The mode outlives the command; from mode 1 the key goes back to the key help.
        r = comfix::run(comfix::all({key, key, key, "F10"}), o);
        EXPECT_TRUE(r.returned);
        // Three presses from the key help go to the categories, back, and to the categories again,
        // so mode 1 is what the editor hands back.
        EXPECT_EQ(r.helpmode, 1);
        o.helpmode = 1;
        r = comfix::run(comfix::all({key}), o);
        EXPECT_EQ(r.shot.row(15).substr(0, 19), "PF 1 - copy comment");
        // The list reached down to row 22, so going back must also blank rows the key help does
        // not write.
        EXPECT_EQ(r.shot.row(22), "");
        EXPECT_EQ(r.shot.row(23), "");
    }
    comfix::options o;
    // Starting in mode 1 without a key must draw the categories at once, not only after a toggle.
    o.helpmode = 1;
    o.prepare = comfix::workdisk;
    const screenshot s = comfix::run(comfix::all({}), o).shot;
    EXPECT_NE(s.row(15).find("B: Business"), std::string::npos) << s.all();
}

// The categories in the help area fill their 22 columns in the highlight,
// padding included, whether the screen goes through DOS calls or direct.
TEST(commentform, help_categories_are_padded_in_the_highlight_in_every_mode)
{
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        comfix::options o;
        o.mode = mode;
        o.helpmode = 1;
        o.prepare = comfix::workdisk;
        const screenshot s = comfix::run(comfix::all({}), o).shot;
        ASSERT_EQ(s.row(15).substr(0, 11), "B: Business") << s.all();
        uint8_t hl = s.attr[15][3], normal = s.attr[15][0];
        ASSERT_NE(hl, normal);
        for (size_t row = 14; row <= 22; row++)
            for (size_t col = 0; col < (row == 22 ? 2u : 3u); col++) {
                size_t from = col * 26 + 3;
                for (size_t x = from; x < from + 22; x++)
                    EXPECT_EQ(s.attr[row][x], hl) << "row " << row << " column " << x;
                EXPECT_EQ(s.attr[row][from - 1], normal) << "row " << row;
            }
    }
}

TEST(commentform, records_of_every_kind)
{
    // The second disk is added behind WORK, so its records follow in the same table and F7 walks
    // from one disk into the next.
    auto prepare = [] {
        comfix::workdisk();
        catbuild::disk("ARCS")
            .file("PACK", "ARC", 300)
            .member("INNER", "DOC")
            .dir("\\DEEP\\ER")
            .file("ABCDEFGH", "TXT")
            .file("BUNDLE", "ZIP", 300)
            .member("INSIDE", "TXT")
            .done();
    };
    // Table order: 0 WORK's ID, 1 README, 2 GAME, 3 \UTIL's ID, 4 ZIP,
    // 5 ARCS's ID, 6 PACK.ARC, 7 INNER.DOC, 8 \DEEP\ER's ID, 9 ABCDEFGH.TXT,
    // 10 BUNDLE.ZIP, 11 INSIDE.TXT.
    struct {
        // The number of F7 presses is also the index of the record in the table order above, since
        // the editor starts on record 0.
        int skips;
        const char *row2, *row3;
    } cases[] = {
        {0, "Disk id: WORK        File name:   .ID", "Subdirectory:  Root"},
        {3, "Disk id: WORK        File name:   .ID", "Subdirectory:  \\UTIL"},
        {4, "Disk id: WORK        File name:   ZIP.COM", "Subdirectory:  \\UTIL"},
        {5, "Disk id: ARCS        File name:   .ID", "Subdirectory:  Root"},
        {7, "Disk id: ARCS        File name:   INNER.DOC    [PACK.ARC]", "Subdirectory:  Root"},
        {8, "Disk id: ARCS        File name:   .ID", "Subdirectory:  \\DEEP\\ER"},
        {9, "Disk id: ARCS        File name:   ABCDEFGH.TXT", "Subdirectory:  \\DEEP\\ER"},
        {11, "Disk id: ARCS        File name:   INSIDE.TXT   [BUNDLE.ZIP]",
         "Subdirectory:  \\DEEP\\ER"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.skips);
        comfix::options o;
        o.prepare = prepare;
        // With 0 skips the vector is empty and the screen shows the record the editor opens on.
        std::vector<std::string> keys(static_cast<size_t>(c.skips), "F7");
        const screenshot s = comfix::run(comfix::all(keys), o).shot;
        EXPECT_EQ(s.row(2), c.row2);
        EXPECT_EQ(s.row(3), c.row3);
    }
}

TEST(commentform, warning_when_core_runs_low)
{
    comfix::options o;
    o.prepare = comfix::workdisk;
    // A small heap brings the core warning into the title row.
    o.heap = 2000;
    comfix::result r = comfix::run(comfix::all({"F10"}), o);
    EXPECT_TRUE(r.returned);
    // F10 leaves the editor, so the title is taken from the last frame, the screen as it stood
    // when F10 was read. Its first 80 characters are row 0. Without frames the text is empty and
    // the column check fails, instead of back() being called on an empty vector.
    std::string row0 = r.shot.frames.empty() ? "" : r.shot.frames.back().substr(0, 80);
    EXPECT_TRUE(r.shot.seen("Warning, only ")) << r.shot.all();
    EXPECT_TRUE(r.shot.seen(" bytes of core left"));
    // Column 34 lies to the right of the title, so the warning must not write over it. A missing
    // warning fails here as well, since find then gives npos.
    EXPECT_EQ(row0.find("Warning, only "), 34u) << row0;

    // The same keys with heap at 0 must not bring the warning, so 0 does not act as a heap without
    // room.
    o.heap = 0;
    r = comfix::run(comfix::all({"F10"}), o);
    EXPECT_FALSE(r.shot.seen("Warning, only "));
}
