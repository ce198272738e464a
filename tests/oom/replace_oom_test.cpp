// Reading a disk again that is catalogued with comments and categories, with
// the heap failing at each allocation in turn: the copies carried over to
// the new reading fail with their message, the new disk stays entered beside
// the old one, and what is saved reads back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/oom/oomfix.h"

using namespace oomfix;

namespace
{

const char garbaged[] = "Out of core in diskadd, in-core data for this disk garbaged";

} // namespace

TEST(replace_oom, carried_over_texts_fail_with_both_disks_kept)
{
    std::string dir = scratchdir("replace_oom");
    std::string img = dataimage(dir);
    ASSERT_FALSE(img.empty());
    ASSERT_EQ(makefiles(dir, img).status, 0);
    std::string db = withcomments(readfile(dir + "/ZORVELIN.DIR"));
    ASSERT_NE(db, "");
    session s = in(dir, img);
    // Load, add the same disk again (replace: Enter is Yes), save.
    s.keys = cat({{"Enter", "A", "Space", "Enter", "x"},
                  tail(),
                  {"D", "D", "W", "Enter"},
                  tail(),
                  {"Q", "y"}});
    faultopts o;
    o.before = [&](long) {
        std::error_code ec;
        std::filesystem::remove(dir + "/ZORVELIN.BAK", ec);
        spill(dir + "/ZORVELIN.DIR", db);
    };
    long carried = 0;
    o.after = [&](const faultrun &f) {
        SCOPED_TRACE("allocation " + std::to_string(f.n));
        if (!f.shot.seen(garbaged)) return;
        carried++;
        EXPECT_TRUE(menuafter(f.shot, garbaged)) << f.shot.all();
        EXPECT_EQ(statsafter(f.shot).disks, 2) << "the new disk entered, the old one kept";
        // What was saved (the original when saving failed) loads whole.
        session back = in(dir);
        back.keys = {"Enter", "D", "Q", "y"};
        screenshot r = run_session(back);
        EXPECT_FALSE(r.seen("Error reading database")) << r.all();
        counts got = statsafter(r);
        EXPECT_TRUE(got == statsafter(f.shot) || got.disks == 1) << r.all();
    };
    faultresult r = faultloop(s, o);
    ASSERT_TRUE(r.completed);
    EXPECT_EQ(r.trouble(), "");
    // One run for each comment and each category of the disk's records.
    EXPECT_GE(carried, 10);
    counts whole = statsafter(r.runs.back().shot);
    EXPECT_EQ(whole.disks, 1) << r.runs.back().shot.all();
}
