// The pauses of screen output: "--More--", the end-of-report wait and "What?".
#include <gtest/gtest.h>

#include "console/paging.h"
#include "tests/console/keyfix.h"
#include "console/onbreak.h"
#include "console/screen.h"

using keyfix::run;

TEST(morewait, pauses_then_clears_and_ctrl_c_aborts)
{
    struct {
        std::vector<std::string> keys;
        const char *value; // aborted, then the key read after the pause
    } cases[] = {
        {{"x", "k"}, "aborted=0 next=k"},
        {{"Ctrl-C", "k"}, "aborted=1 next=k"},
        {{"Down", "k"}, "aborted=0 next=k"}, // an extended key is taken whole
    };
    for (int mode : {0, 1, 2}) {
        for (auto &c : cases) {
            SCOPED_TRACE(std::string(screenfix::modename(mode)) + ": " + c.keys[0]);
            auto r = run(mode, c.keys, [] {
                putline("a listing line", 1);
                scr.menushown = 1;
                morewait();
                int shown = scr.menushown;
                char next = static_cast<char>(getxkey());
                return "aborted=" + std::to_string(cbrk.aborted) + " next=" + next +
                       (shown ? " menu" : "");
            });
            EXPECT_EQ(r.value, c.value);
            EXPECT_EQ(r.cursor, "1,8,_"); // waiting just after "--More--"
            EXPECT_EQ(r.shot.row(0), "");
            EXPECT_EQ(r.shot.row(1), "");
        }
    }
}

TEST(mainwait, message_stays_and_one_key_is_taken)
{
    for (const char *first : {"a", "F3"}) {
        SCOPED_TRACE(first);
        auto r = run(0, {first, "b"}, [] {
            mainwait();
            return std::string(1, static_cast<char>(getxkey()));
        });
        EXPECT_EQ(r.value, "b");
        EXPECT_EQ(r.shot.row(0), "Hit any key for main menu...");
        EXPECT_EQ(r.cursor, "0,28,_");
    }
}

TEST(what, type_ahead_discarded_then_message_and_wait)
{
    auto r = run(0, {"ahead:xyz", "k", "m"}, [] {
        putmsg("Option: Z", 1);
        what();
        return std::string(1, static_cast<char>(getxkey()));
    });
    EXPECT_EQ(r.value, "m");
    EXPECT_EQ(r.shot.row(0), "Option: Z");
    EXPECT_EQ(r.shot.row(1), "What? - hit any key");
    EXPECT_EQ(r.bells, "!..");
}

TEST(what, an_extended_key_read_half_is_discarded_too)
{
    // The menu reads an arrow key with getkey (0, scan code still held);
    // "What?" must then wait for a new key, not take the held scan code.
    auto r = run(0, {"Down", "k", "m"}, [] {
        int first = getkey();
        what();
        return std::to_string(first) + " " + static_cast<char>(getxkey());
    });
    EXPECT_EQ(r.value, "0 m");
    EXPECT_EQ(r.shot.row(0), "^@");
    EXPECT_EQ(r.shot.row(2), "What? - hit any key");
}
