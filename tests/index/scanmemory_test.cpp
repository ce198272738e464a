// The walk when the heap runs short and when the abort flag is set: what is
// kept, what is said, and that the catalogue stays whole at every budget.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/diskadd.h"
#include "index/scan.h"
#include "platform/sys/heap.h"
#include "tests/fixtures/images.h"
#include "tests/index/addrun.h"
#include "console/onbreak.h"
#include "catalog/catalog.h"

namespace
{

class scanmemory_t : public ::testing::Test
{
  protected:
    std::string img;
    void SetUp() override
    {
        std::string dir = scratchdir("scanmemory-" + testname());
        img = fx::mkimage(dir, "mem.img", "360K");
        ASSERT_FALSE(img.empty());
        fx::label(img, "MEMORY");
        for (int f = 1; f <= 5; f++)
            fx::put(img, "F" + std::to_string(f) + ".TXT", "x");
        fx::mkdir(img, "SUB");
        fx::put(img, "SUB/S1.TXT", "s");
        fx::put(img, "SUB/S2.TXT", "s");
        fx::mkdir(img, "SUB/DEEP");
    }
};

std::vector<std::string> names(const catbuild::snapshot &s)
{
    std::vector<std::string> out;
    for (auto &f : s.files)
        out.push_back(f.name + "." + f.ext);
    return out;
}

std::vector<std::string> keys(int n)
{
    std::vector<std::string> k = {"Space"};
    k.insert(k.end(), size_t(n), "k");
    return k;
}

// Leaves `left` bytes of heap once the catalogue is allocated.
limits budget(long left)
{
    limits l;
    l.prepare = [left] { heap_setbudget(heap_inuse() + size_t(left)); };
    return l;
}

} // namespace

TEST_F(scanmemory_t, low_heap_keeps_the_first_file_of_each_directory)
{
    // Room for the walk's buffers and texts, but below 4096 bytes free.
    added r = runadd(
        "A=" + img, keys(12), [] { diskadd(0, 0); }, budget(3000));
    EXPECT_TRUE(r.shot.seen("Almost out of memory, directory partially processed")) << r.shot.all();
    std::vector<std::string> want = {".ID", "F1.TXT", ".ID", "S1.TXT", ".ID"};
    EXPECT_EQ(names(r.cat), want);
    ASSERT_EQ(r.cat.disks.size(), 1u);
    EXPECT_EQ(r.cat.disks[0].files, 3);
    EXPECT_EQ(r.cat.disks[0].subdirs, 2);
    EXPECT_TRUE(r.shot.seen("Warning, only ")) << r.shot.all();
    EXPECT_TRUE(r.shot.seen(" bytes of core left"));
}

TEST_F(scanmemory_t, no_room_for_the_path_buffers_of_a_deeper_level)
{
    // Enough for the readiness check's sector buffer and two levels of the
    // walk, not for the third: that level gives up, the others go on.
    added r = runadd(
        "A=" + img, keys(12), [] { diskadd(0, 0); }, budget(1100));
    EXPECT_TRUE(r.shot.seen("Out of memory in routine zorvfl")) << r.shot.all();
    ASSERT_EQ(r.cat.disks.size(), 1u);
    EXPECT_EQ(r.cat.disks[0].subdirs, r.cat.subdirs.size() - 1);
    EXPECT_EQ(r.cat.disks[0].files, r.cat.files.size() - r.cat.disks[0].subdirs);
    EXPECT_NE(r.cat.files.size(), 10u);
}

TEST_F(scanmemory_t, every_budget_leaves_a_whole_catalogue)
{
    for (long left = 0; left <= 8000; left += 160) {
        SCOPED_TRACE(left);
        added r = runadd(
            "A=" + img, keys(40), [] { diskadd(0, 0); }, budget(left));
        ASSERT_FALSE(r.shot.script_ended) << r.shot.all();
        const catbuild::snapshot &s = r.cat;
        for (size_t i = 0; i < s.files.size(); i++) {
            const auto &f = s.files[i];
            EXPECT_LT(f.disk & ~arcmember, s.disks.size());
            EXPECT_LT(f.sub, s.subdirs.size());
        }
        for (size_t j = 1; j < s.subdirs.size(); j++)
            EXPECT_EQ(s.subdirs[j].first, 0);
        if (!s.disks.empty()) {
            EXPECT_EQ(s.disks[0].subdirs, s.subdirs.size() - 1);
            EXPECT_EQ(s.disks[0].files, s.files.size() - s.disks[0].subdirs);
        }
        if (left >= 8000) {
            EXPECT_EQ(s.files.size(), 1 + 5 + 1 + 2 + 1u);
        }
    }
}

TEST_F(scanmemory_t, abort_flag_ends_every_directory_loop_in_catalogue_mode)
{
    // The flag set from the start: no directory yields an entry, and the
    // walk still reports the root and returns normally.
    added r = runadd("A=" + img, {}, [] {
        cbrk.aborted = 1;
        scan.cursub = 0;
        scan.linecount = 1;
        zorvfl("A:\\", 0);
    });
    EXPECT_TRUE(r.cat.files.empty());
    EXPECT_EQ(r.cat.subdirs.size(), 1u);
    EXPECT_TRUE(r.shot.contains("No files found in A:\\*.*")) << r.shot.all();
}

TEST_F(scanmemory_t, abort_flag_stops_the_display_listing_before_its_first_heading)
{
    added r = runadd("A=" + img, {}, [] {
        cbrk.aborted = 1;
        scan.linecount = 1;
        zorvfl("A:\\", 1);
    });
    for (int i = 0; i < r.shot.rows; i++)
        EXPECT_NE(r.shot.row(i), "A:\\*.*") << r.shot.all();
    EXPECT_FALSE(r.shot.contains("F1.TXT")) << r.shot.all();
    EXPECT_FALSE(r.shot.contains("SUB")) << r.shot.all();
}

TEST(scanabort, ctrl_c_during_a_walk_ends_each_later_directory_loop)
{
    // Thirty empty subdirectories fill the screen with "No files found in"
    // lines, so even the catalogue walk pauses at "--More--"; Ctrl-C there
    // sets the abort flag. The walk goes on: every subdirectory still gets its
    // entry and ID record, but no directory after the pause yields a file.
    std::string dir = scratchdir("scanabort");
    std::string img = fx::mkimage(dir, "abort.img", "360K");
    ASSERT_FALSE(img.empty());
    fx::label(img, "ABORT");
    for (int d = 10; d < 40; d++)
        fx::mkdir(img, "E" + std::to_string(d));
    fx::mkdir(img, "FULL");
    fx::put(img, "FULL/ONE.TXT", "1");
    fx::put(img, "FULL/TWO.TXT", "2");
    for (bool brk : {false, true}) {
        SCOPED_TRACE(brk ? "Ctrl-C at --More--" : "any key at --More--");
        added r = runadd("A=" + img, {"Space", brk ? "Ctrl-C" : "k", "x"}, [] { diskadd(0, 0); });
        EXPECT_TRUE(r.shot.seen("--More--")) << r.shot.all();
        ASSERT_EQ(r.cat.disks.size(), 1u);
        EXPECT_EQ(r.cat.disks[0].subdirs, 31);
        EXPECT_EQ(r.cat.subdirs.size(), 32u);
        EXPECT_EQ(r.cat.files.size(), 1 + 31 + (brk ? 0 : 2u));
        EXPECT_EQ(r.shot.seen("No files found in A:\\FULL\\*.*"), brk) << r.shot.all();
    }
}

TEST_F(scanmemory_t, withdrawn_entries_and_failed_scans_leave_nothing_allocated)
{
    // Every text the walk made belongs to the catalogue, so releasing the
    // catalogue gives the heap back to where it was, whatever stopped the walk.
    struct {
        const char *name;
        uint16_t files, subdirs;
        long left; // heap left for the walk, 0: plenty
    } cases[] = {
        {"subdirectory_limit", 400, 2, 0},
        {"file_limit", 4, 60, 0},
        {"low_heap", 400, 60, 3000},
        {"no_room_for_buffers", 400, 60, 1100},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto cc = c;
        added r = runadd("A=" + img, keys(12), [cc] {
            catrelease();
            size_t base = heap_inuse();
            catalloc(cc.files, cc.subdirs, 20);
            if (cc.left) heap_setbudget(heap_inuse() + size_t(cc.left));
            diskadd(0, 0);
            heap_setbudget(16u << 20);
            int disks = cat.nv;
            catrelease();
            putmsg(heap_inuse() == base ? "=nothing left" : "=leak", 1);
            putmsg(disks == 1 ? " one disk" : " no disk", 1);
            catalloc(10, 10, 10);
        });
        EXPECT_TRUE(r.shot.contains("=nothing left one disk")) << r.shot.all();
    }
}
