// The comment editor's form: where everything stands, in which attribute,
// in the three screen modes; the help area in its two modes and both
// function-key layouts; ID records, .ARC members and the core warning.
#include <gtest/gtest.h>

#include "tests/comment/comfix.h"

using comfix::at;

TEST(commentform, rows_columns_and_attributes_in_every_mode)
{
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(screenfix::modename(mode));
        comfix::options o;
        o.mode = mode;
        o.prepare = comfix::workdisk;
        comfix::result r = comfix::run(comfix::all({"F7"}), o); // on README.TXT
        const screenshot &s = r.shot;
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
        EXPECT_EQ(s.row(24).substr(44), " Searching  forward     INSERT OFF");
        // Labels and help in the normal attribute, values highlighted,
        // indicators in the status attribute.
        EXPECT_EQ(s.attr[2][0], 0x07);
        EXPECT_EQ(s.attr[2][9], 0x0F);
        EXPECT_EQ(s.attr[2][34], 0x0F);
        EXPECT_EQ(s.attr[3][15], 0x0F);
        EXPECT_EQ(s.attr[8][13], 0x0F);
        EXPECT_EQ(s.attr[9][13], 0x0F);
        EXPECT_EQ(s.attr[15][0], 0x07);
        EXPECT_EQ(s.attr[24][44], 0x70);
        EXPECT_EQ(s.attr[24][67], 0x70);
        EXPECT_EQ(s.attr[24][43], 0x07);
        // The cursor waits at the start of the new comment.
        EXPECT_EQ(s.currow, 11);
        EXPECT_EQ(s.curcol, 13);
    }
}
