// The indexing commands reached from the main menu of the whole program: A
// over a changer, then the statistics; ^A; and ^D abandoned with ESC.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/images.h"
#include "tests/harness/session.h"
#include "tests/index/idxfix.h"
#include "tests/support/startkeys.h"

namespace
{

screenshot runmenu(const std::string &drives, std::vector<std::string> keys)
{
    session s;
    s.keys = support::tomenu();
    s.keys.insert(s.keys.end(), keys.begin(), keys.end());
    s.env = idxfix::sessionenv(drives);
    // ZORVCNF unset (the harness clears it): the start-up that support::tomenu() answers.
    std::erase_if(s.env, [](const auto &e) { return e.first == "ZORVCNF"; });
    return run_session(s);
}

} // namespace

TEST(addmenu, a_indexes_a_changer_and_the_statistics_count_it)
{
    std::string dir = scratchdir("addmenu-changer");
    std::string one = fx::mkimage(dir, "one.img", "360K"),
                two = fx::mkimage(dir, "two.img", "720K");
    fx::label(one, "FIRST");
    fx::label(two, "SECOND");
    fx::put(one, "A.TXT", "a");
    fx::mkdir(two, "SUB");
    fx::put(two, "SUB/B.TXT", "b");
    fx::put(two, "C.TXT", "c");
    screenshot r = runmenu("A=" + one + "," + two, {"a", "Space", "Ctrl-F4", "Space", "x", "d"});
    EXPECT_TRUE(r.seen("Volume name: FIRST")) << r.all();
    EXPECT_TRUE(r.seen("Volume name: SECOND"));
    EXPECT_TRUE(r.seen("         6  files"));          // 2 ID records, 3 files, 1 subdirectory ID
    EXPECT_TRUE(r.seen("         2  subdirectories")); // the root entry and \SUB
    EXPECT_TRUE(r.seen("         2  disks"));
}

TEST(addmenu, ctrl_a_makes_a_dummy_entry)
{
    std::string dir = scratchdir("addmenu-dummy");
    std::string img = fx::mkimage(dir, "d.img", "360K");
    fx::label(img, "DUMMY");
    fx::put(img, "A.TXT", "a");
    screenshot r = runmenu("A=" + img, {"Ctrl-A", "Space", "x", "d"});
    EXPECT_TRUE(r.seen("Making dummy entries into database (file names not entered)")) << r.all();
    EXPECT_TRUE(r.seen("         1  files"));
    EXPECT_TRUE(r.seen("         1  disks"));
}

TEST(addmenu, ctrl_d_abandoned_with_esc_stays_at_the_prompt)
{
    screenshot r = runmenu("A=", {"Ctrl-D", "Esc"});
    EXPECT_TRUE(r.seen("Hit return for all files on disk A, or enter path and file spec"))
        << r.all();
    EXPECT_TRUE(r.contains("*** Command aborted ***"));
    EXPECT_FALSE(r.seen("Hit any key for main menu..."));
}
