// A disk removed with R in the menu program and the database saved: zorv
// shows no sum of it any more, and the next zorv sums drops its entries.
#include <gtest/gtest.h>

#include "tests/cli/sumfix.h"
#include "tests/harness/e2e.h"

TEST(sums_remove, a_disk_removed_by_r_has_no_sums_left)
{
    std::string dir = scratchdir("sums-remove");
    std::string one = fx::mkimage(dir, "one.img", "720K"),
                two = fx::mkimage(dir, "two.img", "720K");
    fx::label(one, "ONE");
    fx::label(two, "TWO");
    fx::put(one, "COPY.EXE", std::string(3000, 'c'), "1991-01-01 01:01:02");
    fx::put(two, "ALSO.EXE", std::string(3000, 'c'), "1992-02-02 02:02:02");
    sumfix::catalogue(dir + "/ZORVELIN.DIR", "A=" + one + "," + two, 2);
    ASSERT_EQ(sumfix::zorv(dir, "sums -d ZORVELIN.DIR one.img two.img").status, 0);
    clifix::zrun before = sumfix::zorv(dir, "dups --content -d ZORVELIN.DIR --format json");
    ASSERT_EQ(sumfix::lines(before.out).size(), 2u) << before.out << before.err;
    EXPECT_NE(support::readfile(dir + "/ZORVELIN.SUM").find("ONE        "), std::string::npos);

    ASSERT_TRUE(e2e_settings(dir));
    tmuxrun t;
    ASSERT_TRUE(e2e_start(t, dir, {{"ZORVDRIVES", "A=" + one}}, "\\* ZORVELIN.DIR"))
        << tmux_screen(t);
    tmux_keys(t, {"R", "E"});
    ASSERT_TRUE(tmux_waitfor(t, "Enter name of volume to remove:")) << tmux_screen(t);
    tmux_keys(t, {"ONE", "Enter"});
    ASSERT_TRUE(tmux_waitfor(t, "Volume ONE")) << tmux_screen(t);
    tmux_keys(t, {"Enter"});
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    tmux_keys(t, {"w", "Enter"});
    ASSERT_TRUE(tmux_waitfor(t, "Ready")) << tmux_screen(t);
    e2e_quit(t);

    // The removed disk's sums are still in the file, and nothing shows them.
    EXPECT_NE(support::readfile(dir + "/ZORVELIN.SUM").find("ONE        "), std::string::npos);
    clifix::zrun after = sumfix::zorv(dir, "dups --content -d ZORVELIN.DIR --format json");
    EXPECT_EQ(after.status, 1) << after.out << after.err;
    EXPECT_EQ(after.out, "");
    auto left = sumfix::findsums(dir, "-d ZORVELIN.DIR");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.begin()->first, "TWO:\\ALSO.EXE");
    EXPECT_NE(left.begin()->second, "");
    auto vols = sumfix::volumes(dir, "-d ZORVELIN.DIR");
    EXPECT_EQ(vols.size(), 1u);
    // The next zorv sums drops the entries nothing matches.
    ASSERT_EQ(sumfix::zorv(dir, "sums -d ZORVELIN.DIR two.img").status, 0);
    std::string sums = support::readfile(dir + "/ZORVELIN.SUM");
    EXPECT_EQ(sums.find("ONE        "), std::string::npos) << sums;
    EXPECT_NE(sums.find("TWO        "), std::string::npos) << sums;
}
