// hitkey: bell, placement, the key wait and belowused, by its flag bits.
#include <gtest/gtest.h>

#include "tests/console/keyfix.h"
#include "console/screen.h"

using keyfix::run;

TEST(hitkey, flags_choose_bell_place_and_wait)
{
    struct {
        int flags;
        int row;           // where the message stands
        const char *text;  // that row afterwards
        const char *bells; // the bell log: the message's read, the one after
        char next;         // the key read after hitkey: 'z' when it waited for 'y'
    } cases[] = {
        {0, 6, "Message - hit any key", "!..", 'z'},
        {1, 24, "Message - hit any key", "!..", 'z'},
        {2, 6, "Message - hit any key", "...", 'z'},
        {3, 24, "Message - hit any key", "...", 'z'},
        {4, 6, "Message", "!.", 'y'},
        {6, 6, "Message", "..", 'y'},
        {7, 24, "Message", "..", 'y'},
        {12, 5, "..........PROMPTMessage", "!.", 'y'},
    };
    for (int mode : {0, 1, 2}) {
        for (auto &c : cases) {
            SCOPED_TRACE(testing::Message() << screenfix::modename(mode) << ", flags " << c.flags);
            int flags = c.flags;
            auto r = run(mode, {"y", "z"}, [flags] {
                for (int row : {5, 6, 24}) {
                    curpos(0, row, 1);
                    putmsg(std::string(70, '.').c_str(), 1);
                }
                curpos(10, 5, 1);
                putmsg("PROMPT", 1);
                clreol(1);
                scr.belowused = 0;
                hitkey("Message", flags);
                int below = scr.belowused;
                char k = static_cast<char>(getxkey());
                return std::string(1, k) + " below=" + std::to_string(below);
            });
            EXPECT_EQ(r.value, std::string(1, c.next) + " below=1");
            EXPECT_EQ(r.shot.row(c.row), c.text);
            EXPECT_EQ(r.bells, c.bells);
            int col = c.flags == 12 ? 16 : 0;
            EXPECT_EQ(r.shot.attr[size_t(c.row)][size_t(col)], 0x0F); // the message is highlighted
            if (c.row != 5) {
                EXPECT_EQ(r.shot.row(5), "..........PROMPT");
            }
        }
    }
}
