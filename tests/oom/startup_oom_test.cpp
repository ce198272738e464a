// Start-up with the heap failing at each allocation in turn: without a
// configuration file (the readiness check, the table allocation and its
// prompt), and with a configuration file and a database to load (the
// configuration reader, the file name prompt, the database reader).
#include <gtest/gtest.h>

#include <string>

#include "tests/oom/oomfix.h"

using namespace oomfix;

namespace
{

const char nomem[] = "Not enough memory.  Try again with smaller limits,";

} // namespace

TEST(startup_oom, without_a_configuration_file_every_failure_returns_to_the_menu)
{
    session s;
    s.keys = cat({{"n", "Enter", "Enter", "Enter"}, tail()});
    faultresult r = faultloop(s);
    ASSERT_TRUE(r.completed);
    EXPECT_EQ(r.trouble(), "");
    EXPECT_NE(r.firstseen("Out of memory in readychk"), 0);
    // One run for each of the five tables and one for the root entry's text.
    EXPECT_EQ(r.seenin(nomem).size(), 6u);
    for (const faultrun &f : r.runs) {
        SCOPED_TRACE("allocation " + std::to_string(f.n));
        for (const char *m : {"Out of memory in readychk", nomem})
            if (f.shot.seen(m)) {
                EXPECT_TRUE(menuafter(f.shot, m)) << m;
            }
        // The tables exist in the end: the empty catalogue with its root entry.
        counts want{0, 1, 0};
        EXPECT_EQ(statsafter(f.shot), want);
    }
}

TEST(startup_oom, not_enough_memory_then_esc_leaves_with_status_1)
{
    session s;
    s.keys = {"n", "Enter", "Enter", "Esc"};
    faultresult r = faultloop(s);
    ASSERT_TRUE(r.completed);
    EXPECT_EQ(r.trouble(), "");
    std::vector<long> hit = r.seenin(nomem);
    ASSERT_EQ(hit.size(), 6u);
    for (const faultrun &f : r.runs) {
        if (!f.shot.seen(nomem)) continue;
        SCOPED_TRACE("allocation " + std::to_string(f.n));
        EXPECT_TRUE(f.shot.seen("ESC to abort (back to DOS), any other key to continue:"));
        EXPECT_EQ(f.shot.status, 1);
        EXPECT_FALSE(f.shot.script_ended);
        EXPECT_EQ(f.shot.all().find_first_not_of('\n'), std::string::npos) << "screen cleared";
    }
}

class startup_files : public ::testing::Test
{
  protected:
    std::string dir, img;
    counts full;
    void SetUp() override
    {
        dir = scratchdir(
            "startup_oom-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        img = dataimage(dir);
        ASSERT_FALSE(img.empty());
        screenshot made = makefiles(dir, img);
        ASSERT_EQ(made.status, 0) << made.all();
        ASSERT_NE(readfile(dir + "/ZORVELIN.CNF"), "");
        ASSERT_NE(readfile(dir + "/ZORVELIN.DIR"), "");
        // What a plain start-up loads.
        session s = in(dir);
        s.keys = {"Enter", "D", "Q", "y"};
        screenshot loaded = run_session(s);
        full = statsafter(loaded);
        ASSERT_GT(full.files, 0) << loaded.all();
    }
};

TEST_F(startup_files, loading_at_start_up_leaves_the_whole_database_or_none)
{
    std::string cnf = readfile(dir + "/ZORVELIN.CNF"), db = readfile(dir + "/ZORVELIN.DIR");
    session s = in(dir);
    s.keys = cat({{"Enter"}, tail()});
    faultresult r = faultloop(s);
    ASSERT_TRUE(r.completed);
    EXPECT_EQ(r.trouble(), "");
    const char *msgs[] = {"Out of memory in getconf", "Out of memory in getname",
                          "Out of memory in readychk",
                          "Out of core in routine getzor, quit and restart recommended"};
    for (const char *m : msgs)
        EXPECT_NE(r.firstseen(m), 0) << m;
    // The reader's buffer and each text it copies: more than one run.
    EXPECT_GT(r.seenin(msgs[3]).size(), 2u);
    counts empty{0, 1, 0};
    for (const faultrun &f : r.runs) {
        SCOPED_TRACE("allocation " + std::to_string(f.n));
        counts got = statsafter(f.shot);
        EXPECT_TRUE(got == full || got == empty) << got.files << " files, " << got.subdirs
                                                 << " subdirectories, " << got.disks << " disks\n"
                                                 << f.shot.all();
        for (const char *m : msgs)
            if (f.shot.seen(m)) {
                EXPECT_TRUE(menuafter(f.shot, m)) << m;
            }
        if (f.shot.seen(msgs[3])) {
            EXPECT_EQ(got, empty);
        }
    }
    EXPECT_EQ(statsafter(r.runs.back().shot), full);
    // Reading never writes.
    EXPECT_EQ(readfile(dir + "/ZORVELIN.CNF"), cnf);
    EXPECT_EQ(readfile(dir + "/ZORVELIN.DIR"), db);
}
