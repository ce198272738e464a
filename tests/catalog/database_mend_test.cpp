// The database file after another one was loaded, and saves that fail: a read
// error names only records of the file being read, and a failed save leaves
// the previous database under its own name.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/database.h"
#include "console/screen.h"
#include "main/program.h"
#include "platform/dos/dosfile.h"
#include "tests/catalog/dbfix.h"
#include "tests/config/conffix.h"
#include "tests/harness/session.h"
#include "tests/index/catbuild.h"

namespace
{

// Names of the two-disk fixture: none may appear while another file is read.
const char *const oldnames[] = {"COMMAND", "TOOLS", "ARCE", "ROGUE",
                                "SAVE1",   "OLD.",  "WORK", "GAMES"};

// One disk D1: its ID record, then AA.TXT .. DD.TXT, CC.TXT with a comment.
std::string onedisk()
{
    catbuild::fresh();
    catbuild::disk d("D1");
    d.file("AA", "TXT").file("BB", "TXT").file("CC", "TXT", 100, 0x1021, "A comment of CC");
    d.file("DD", "TXT");
    d.done();
    std::string data = dbfix::written();
    cat.nv = 0;
    freecat();
    return data;
}

// Offset of the file record named name (unique in the file).
size_t recordat(const std::string &data, const char *name)
{
    return data.find(std::string(name) + std::string(9 - strlen(name), '\0'));
}

std::string padded(const char *disk)
{
    std::string s(disk);
    s.resize(11, ' ');
    return s;
}

bool seenold(const screenshot &sh)
{
    for (const char *n : oldnames)
        if (sh.seen(n)) return true;
    return false;
}

std::set<std::string> listing(const std::string &dir)
{
    std::set<std::string> names;
    for (auto &e : std::filesystem::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// The first frame showing text, or -1.
int firstframe(const screenshot &sh, const std::string &text)
{
    for (size_t i = 0; i < sh.frames.size(); i++)
        if (sh.frames[i].find(text) != std::string::npos) return int(i);
    return -1;
}

// True when one frame shows every text, each below or after the one before.
bool inorder(const screenshot &sh, const std::vector<std::string> &texts)
{
    for (const std::string &f : sh.frames) {
        size_t at = 0;
        bool all = true;
        for (const std::string &t : texts) {
            size_t hit = f.find(t, at);
            if (hit == std::string::npos) {
                all = false;
                break;
            }
            at = hit + t.size();
        }
        if (all) return true;
    }
    return false;
}

} // namespace

TEST(database_mend, a_read_error_names_only_records_of_the_file_being_read)
{
    const std::string data = onedisk();
    const size_t cc = recordat(data, "CC");
    ASSERT_NE(cc, std::string::npos);
    const std::string bbgood = "Last good, first bad: BB.TXT on " + padded("D1");
    struct {
        const char *what;
        size_t cut;
        std::string line; // the second message
    } cases[] = {
        {"cut where CC's record begins", cc, bbgood + " and file 3, not read"},
        {"cut in CC's name", cc + 1, bbgood + " and file 3, not read"},
        {"cut in CC's indices", cc + 22, bbgood + " and file 3, not read"},
        {"cut in CC's comment", cc + 30, bbgood + " and CC.TXT on " + padded("D1")},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        session s;
        s.keys = {"Enter", "Enter"};
        screenshot sh = run_child(s, [&] {
            coninit();
            catbuild::fresh();
            dbfix::build(); // the catalogue loaded before, 11 records
            cat.nv = 0;     // no "Freeing" message in front of the ones under test
            freecat();
            result_put("rc", dbfix::read(data.substr(0, c.cut)));
            result_put("nf", cat.nf);
        });
        EXPECT_EQ(sh.value<int>("rc"), 1);
        EXPECT_EQ(sh.value<int>("nf"), 0);
        EXPECT_TRUE(sh.seen("Error reading database, nv, ns, nf = 0, 0, 3.")) << sh.all();
        EXPECT_TRUE(sh.seen(c.line)) << c.line << "\n" << sh.all();
        EXPECT_FALSE(seenold(sh)) << sh.all();
    }
}

TEST(database_mend, g_of_a_cut_file_after_another_database_names_only_its_own_records)
{
    std::string dir = scratchdir("dbmend-get");
    conffix::savedefaults(dir);
    dbfix::spill(dir + "/DB.DIR", dbfix::expected());
    const std::string data = onedisk();
    dbfix::spill(dir + "/CUT.DIR", data.substr(0, recordat(data, "CC") + 5));
    session s = conffix::in(dir);
    s.args = {"*", "DB.DIR"};
    s.keys = {"g", "CUT", "Enter", "Enter", "Enter", "d"};
    screenshot sh = run_session(s);
    EXPECT_TRUE(sh.seen("Loading from CUT.DIR...")) << sh.all();
    EXPECT_TRUE(
        sh.seen("Last good, first bad: BB.TXT on " + padded("D1") + " and file 3, not read"))
        << sh.all();
    // The two disks were on the statistics screen only before G; the messages
    // of the cut file name none of their records.
    int g = firstframe(sh, "Name of input file");
    ASSERT_GE(g, 0) << sh.all();
    for (size_t i = size_t(g); i < sh.frames.size(); i++)
        for (const char *n : oldnames)
            EXPECT_EQ(sh.frames[i].find(std::string(n) + "."), std::string::npos) << n << "\n"
                                                                                  << sh.frames[i];
    EXPECT_TRUE(sh.contains("         0  files")) << sh.all();
}

// W that fails part-way, with and without an old .BAK file, and one that
// succeeds: where the previous database stands afterwards, and the messages
// in their order.
TEST(database_mend, a_failed_save_with_bak_files_keeps_the_database_under_its_name)
{
    const std::string previous = dbfix::expected("1.20");
    struct {
        const char *what;
        bool oldbak;    // a DB.BAK from an earlier save is there
        long failafter; // -1: the save succeeds
        std::vector<std::string> messages;
        std::set<std::string> files;
    } cases[] = {
        {"fails, no old .BAK",
         false,
         100,
         {"Old file renamed DB.BAK", "Saving to file DB.DIR...", "Error writing file"},
         {"ZORVELIN.CNF", "DB.DIR"}},
        {"fails at once, no old .BAK",
         false,
         0,
         {"Old file renamed DB.BAK", "Saving to file DB.DIR...", "Error writing file"},
         {"ZORVELIN.CNF", "DB.DIR"}},
        {"fails, old .BAK erased",
         true,
         100,
         {"Erasing old .BAK file", "Old file renamed DB.BAK", "Saving to file DB.DIR...",
          "Error writing file"},
         {"ZORVELIN.CNF", "DB.DIR"}},
        {"succeeds",
         true,
         -1,
         {"Erasing old .BAK file", "Old file renamed DB.BAK", "Saving to file DB.DIR...", "Ready"},
         {"ZORVELIN.CNF", "DB.DIR", "DB.BAK"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = scratchdir(std::string("dbmend-save-") + c.what[0] + c.what[7] +
                                     (c.oldbak ? "b" : "n"));
        conffix::savedefaults(dir);
        dbfix::spill(dir + "/DB.DIR", previous);
        if (c.oldbak) dbfix::spill(dir + "/DB.BAK", "an older save");
        session s = conffix::in(dir);
        s.keys = {"w", "Enter", "Enter", "d"}; // the second Enter answers the error message
        if (c.failafter < 0) s.keys = {"w", "Enter", "d"};
        long fail = c.failafter;
        screenshot sh = run_child(s, [fail] {
            dosfile_failafter(fail);
            static char arg0[] = "zorvelin", arg1[] = "*", arg2[] = "DB.DIR";
            static char *argv[] = {arg0, arg1, arg2, nullptr};
            zmain(3, argv);
        });
        EXPECT_TRUE(inorder(sh, c.messages)) << sh.all();
        EXPECT_EQ(listing(dir), c.files);
        if (c.failafter >= 0) {
            EXPECT_EQ(dbfix::readfile(dir + "/DB.DIR"), previous);
            EXPECT_FALSE(sh.seen("Ready\n")) << sh.all();
        } else {
            EXPECT_EQ(dbfix::readfile(dir + "/DB.BAK"), previous);
            EXPECT_EQ(dbfix::readfile(dir + "/DB.DIR"), dbfix::expected("3.37", false));
        }
        EXPECT_TRUE(sh.contains(std::to_string(dbfix::files.size()) + "  files")) << sh.all();
    }
}
