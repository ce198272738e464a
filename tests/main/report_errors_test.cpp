// Reports to disk files that fail, run from the menu of the whole program: a
// file that cannot be opened and writes that fail part-way give their
// messages, and the menu and the catalogue are as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/program.h"
#include "platform/dos/dosfile.h"
#include "tests/catalog/dbfix.h"
#include "tests/config/conffix.h"
#include "tests/harness/session.h"

namespace
{

// The program started in dir on its saved defaults and the two-disk test
// database, the writes of files failing after failafter bytes (-1: never).
screenshot runreport(const std::string &dir, const std::vector<std::string> &keys, long failafter)
{
    conffix::savedefaults(dir);
    dbfix::spill(dir + "/TEST.DIR", dbfix::expected());
    session s = conffix::in(dir);
    s.keys = keys;
    return run_child(s, [failafter] {
        dosfile_failafter(failafter);
        char prog[] = "zorvelin", cfg[] = "*", db[] = "C:TEST.DIR";
        char *argv[] = {prog, cfg, db, nullptr};
        zmain(3, argv);
    });
}

// P to the named disk file with headers, then the key for the message, D for
// the statistics.
std::vector<std::string> printto(const std::string &name)
{
    return {"p", "Enter", "Enter", "d", name, "Enter", "y", "k", "d"};
}

const std::string files = "        11  files";

} // namespace

TEST(report_errors, a_file_that_cannot_be_opened_leaves_the_menu_and_catalogue)
{
    std::string dir = scratchdir("report-errors-open");
    dbfix::spill(dir + "/PLAIN.TXT", "a file, not a folder\n");
    screenshot sh = runreport(dir, printto("C:PLAIN.TXT\\OUT.TXT"), -1);
    EXPECT_TRUE(sh.seen("Unable to open C:PLAIN.TXT\\OUT.TXT for output - hit any key"))
        << sh.all();
    EXPECT_TRUE(sh.contains("Enter option A,B,C,D,E,F,G,I,L,N,O,P,Q,R,S,U,V,W,X:")) << sh.all();
    EXPECT_TRUE(sh.contains(files)) << sh.all();
    EXPECT_EQ(dbfix::readfile(dir + "/TEST.DIR"), dbfix::expected());
}

TEST(report_errors, writes_failing_part_way_leave_the_menu_and_catalogue)
{
    for (long after : {0L, 300L}) {
        SCOPED_TRACE(after);
        std::string dir = scratchdir("report-errors-write-" + std::to_string(after));
        screenshot sh = runreport(dir, printto("OUT.TXT"), after);
        EXPECT_TRUE(sh.seen("Output error (full disk?) - hit any key")) << sh.all();
        EXPECT_TRUE(sh.contains("Enter option A,B,C,D,E,F,G,I,L,N,O,P,Q,R,S,U,V,W,X:")) << sh.all();
        EXPECT_TRUE(sh.contains(files)) << sh.all();
        EXPECT_LE(dbfix::readfile(dir + "/OUT.TXT").size(), static_cast<size_t>(after));
        EXPECT_EQ(dbfix::readfile(dir + "/TEST.DIR"), dbfix::expected());
    }
}
