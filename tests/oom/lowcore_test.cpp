// The low-heap messages, reached with ZORVHEAP budgets just above what the
// program holds at the menu: the menu's warning, the scan's "Almost out of
// memory" and the warning after a disk is added.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/oom/oomfix.h"

using namespace oomfix;

namespace
{

class lowcore : public ::testing::Test
{
  protected:
    std::string dir, img;
    long held = 0; // heap the program holds at the menu
    void SetUp() override
    {
        dir = scratchdir(
            "lowcore-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        img = dataimage(dir);
        ASSERT_FALSE(img.empty());
        ASSERT_EQ(makefiles(dir, img).status, 0);
        std::remove((dir + "/ZORVELIN.DIR").c_str());
        const long budget = 400000;
        screenshot r = run(budget, {"D"});
        std::string all = r.all();
        size_t at = all.rfind("  bytes of (contiguous) core remaining.");
        ASSERT_NE(at, std::string::npos) << all;
        size_t from = all.rfind('\n', at) + 1;
        held = budget - std::stol(all.substr(from, at - from));
        ASSERT_GT(held, 0);
    }
    // A start-up without a database under the budget, then the keys.
    screenshot run(long budget, std::vector<std::string> keys)
    {
        session s = in(dir, img);
        s.env.emplace_back("ZORVHEAP", std::to_string(budget));
        s.keys = cat({{"Enter", "Enter"}, keys});
        return run_session(s);
    }
};

} // namespace

TEST_F(lowcore, the_menu_warns_with_the_free_bytes)
{
    for (long left : {4095L, 3000L, 2000L}) {
        screenshot r = run(held + left, {"D"});
        std::string want = "Warning, only " + std::to_string(left) + " bytes of core left";
        EXPECT_TRUE(r.seen(want)) << r.all();
        EXPECT_EQ(r.row(r.rows - 1), want) << "on the bottom line";
    }
    screenshot r = run(held + 4096, {"D"});
    EXPECT_FALSE(r.seen("bytes of core left")) << r.all();
}

TEST_F(lowcore, adding_a_disk_under_shrinking_budgets)
{
    const char almost[] = "Almost out of memory, directory partially processed";
    int partial = 0, afterdisk = 0;
    for (long left = 4000; left <= 12000; left += 100) {
        SCOPED_TRACE("left " + std::to_string(left));
        screenshot r = run(held + left, cat({{"A", "Space", "x"}, tail()}));
        ASSERT_EQ(r.signal, 0);
        ASSERT_FALSE(r.timed_out);
        if (r.seen(almost)) {
            partial++;
            EXPECT_TRUE(menuafter(r, almost)) << r.all();
        }
        // The notice after the disk stands right above the next-disk question.
        for (const std::string &f : r.frames) {
            size_t w = f.find("bytes of core left\nHit SPACE bar to read next disk");
            if (w != std::string::npos) {
                afterdisk++;
                break;
            }
        }
        EXPECT_EQ(statsafter(r).disks, 1) << r.all();
    }
    EXPECT_GT(partial, 0);
    EXPECT_GT(afterdisk, 0);
}
