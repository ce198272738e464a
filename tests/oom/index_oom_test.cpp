// Adding a disk with the heap failing at each allocation in turn: the
// readiness check, the label, the directory scan and its name lists, the
// walk's buffers, the .ARC and .ZIP readers; afterwards the menu comes back and the
// catalogue saved then reads back with the same counts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/oom/oomfix.h"
#include "tests/support/zipmake.h"

using namespace oomfix;

namespace
{

constexpr size_t arcinfoat = 79; // the .ARC flag in the configuration file

class index_oom : public ::testing::Test
{
  protected:
    std::string dir, img, cnf;
    void SetUp() override
    {
        dir = scratchdir(
            "index_oom-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        img = dataimage(dir);
        ASSERT_FALSE(img.empty());
        ASSERT_TRUE(fx::put(img, "PACK.ZIP",
                            support::ziparchive({{"A.TXT", "a", 1, 0, 0x58210000},
                                                 {"B.TXT", "bb", 2, 0, 0x58210000}})));
        screenshot made = makefiles(dir, img);
        ASSERT_EQ(made.status, 0) << made.all();
        cnf = readfile(dir + "/ZORVELIN.CNF");
        ASSERT_GT(cnf.size(), arcinfoat);
        cnf[arcinfoat] = 'Y';
        spill(dir + "/ZORVELIN.CNF", cnf);
    }
    // Each run starts without a database file.
    void nodatabase()
    {
        std::error_code ec;
        std::filesystem::remove(dir + "/ZORVELIN.DIR", ec);
        std::filesystem::remove(dir + "/ZORVELIN.BAK", ec);
    }
    // The counts a fresh start-up shows after loading the saved database.
    counts readback(std::string *screen)
    {
        session s = in(dir);
        s.keys = {"Enter", "D", "Q", "y"};
        screenshot r = run_session(s);
        *screen = r.all();
        for (const std::string &f : r.frames)
            if (f.find("Error reading database") != std::string::npos) return {};
        return statsafter(r);
    }
};

} // namespace

TEST_F(index_oom, every_failure_returns_to_the_menu_and_what_is_saved_reads_back)
{
    session s = in(dir, img);
    s.keys = cat({{"Enter", "Enter", "A", "Space", "x"},
                  tail(),
                  {"D", "D", "W", "Enter"},
                  tail(),
                  {"Q", "y"}});
    faultopts o;
    o.before = [&](long) { nodatabase(); };
    int saved = 0;
    o.after = [&](const faultrun &f) {
        SCOPED_TRACE("allocation " + std::to_string(f.n));
        if (readfile(dir + "/ZORVELIN.DIR").empty()) return;
        saved++;
        std::string screen;
        EXPECT_EQ(readback(&screen), statsafter(f.shot)) << screen << "\n----\n" << f.shot.all();
    };
    faultresult r = faultloop(s, o);
    ASSERT_TRUE(r.completed);
    EXPECT_EQ(r.trouble(), "");
    const char *msgs[] = {"Out of memory in readychk", "Out of memory in FILEDIRX",
                          "Out of memory in routine zorvfl"};
    for (const char *m : msgs)
        EXPECT_NE(r.firstseen(m), 0) << m;
    // The archives' streams are refused too, and the scan gives up the folder.
    EXPECT_NE(r.firstseen("Unable to open A:\\PACK.ZIP"), 0);
    for (const faultrun &f : r.runs) {
        SCOPED_TRACE("allocation " + std::to_string(f.n));
        for (const char *m : msgs)
            if (f.shot.seen(m)) {
                EXPECT_TRUE(menuafter(f.shot, m)) << m << "\n" << f.shot.all();
            }
        // Without its label the disk is not read (the no-label menu asks);
        // a scan's failure makes the walk give up its level.
        if (f.shot.seen("Out of memory in FILEDIRX")) {
            EXPECT_NE(f.shot.seen("No volume name found"),
                      f.shot.seen("Out of memory in routine zorvfl"));
        }
    }
    // Most runs got as far as saving; the last one saved the whole disk.
    EXPECT_GT(saved, static_cast<int>(r.runs.size()) / 2);
    counts whole = statsafter(r.runs.back().shot);
    EXPECT_EQ(whole.disks, 1);
    EXPECT_GE(whole.files, 10);
}

TEST_F(index_oom, heap_exhausted_for_good_at_any_point_is_survived)
{
    // From allocation N on nothing more is given: the program must still
    // answer every key without a crash until its script runs out.
    session s = in(dir, img);
    s.keys = cat({{"Enter", "Enter", "A", "Space", "x"},
                  tail(),
                  {"D", "D", "W", "Enter"},
                  tail(),
                  {"Q", "y"}});
    faultopts o;
    o.persist = true;
    o.before = [&](long) { nodatabase(); };
    faultresult r = faultloop(s, o);
    ASSERT_TRUE(r.completed);
    EXPECT_EQ(r.trouble(), "");
    EXPECT_NE(r.firstseen("Out of memory in routine zorvfl"), 0);
}
