// The predefined categories' list as E shows it, in each screen mode: every
// text fills its 22 columns in the highlight attribute, blanks included, and
// the blank between the columns stays in the normal one.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/config/conffix.h"

TEST(categories, the_list_pads_each_text_in_the_highlight_in_every_screen_mode)
{
    struct {
        const char *name;
        uint16_t scrmode, vseg;
        const char *banner;
    } cases[] = {
        {"dos-calls", 0, 0, "Screen I/O uses DOS calls"},
        {"direct", 2, 0xB800, "Screen I/O uses direct video writes"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = scratchdir(std::string("categories-pad-") + c.name);
        std::string data = conffix::savedefaults(dir);
        ASSERT_FALSE(data.empty());
        for (auto [at, w] : {std::pair<size_t, uint16_t>{conffix::wordsat + 14, c.vseg},
                             {conffix::wordsat + 16, c.scrmode}}) {
            data[at] = char(w & 0xFF);
            data[at + 1] = char(w >> 8);
        }
        dbfix::spill(dir + "/ZORVELIN.CNF", data);
        session s = conffix::in(dir);
        s.keys = {"Esc", "o", "n", "n", "e"};
        screenshot sh = run_session(s);
        ASSERT_TRUE(sh.seen(c.banner)) << sh.all();
        ASSERT_EQ(sh.row(3).substr(0, 11), "B: Business") << sh.all();
        ASSERT_EQ(sh.row(6).substr(52, 12), "W: Word Proc") << sh.all();
        uint8_t hl = sh.attr[3][3], normal = sh.attr[3][0];
        ASSERT_NE(hl, normal);
        for (int row = 2; row <= 10; row++) {
            SCOPED_TRACE(row);
            int columns = row == 10 ? 2 : 3;
            for (int col = 0; col < columns; col++) {
                int from = col * 26 + 3;
                for (int x = from; x < from + 22; x++)
                    EXPECT_EQ(sh.attr[size_t(row)][size_t(x)], hl) << "column " << x;
                EXPECT_EQ(sh.attr[size_t(row)][size_t(from - 1)], normal);
            }
        }
    }
}
