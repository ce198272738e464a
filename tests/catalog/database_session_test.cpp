// The database file in whole-program sessions: the start-up load, G, and W
// with and without .BAK files, including a save that fails part-way.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "main/program.h"
#include "platform/dos/dosfile.h"
#include "tests/catalog/dbfix.h"
#include "tests/config/conffix.h"
#include "tests/harness/session.h"

namespace
{

// A folder holding the default configuration and DB.DIR with the two disks,
// as a version 1.x program wrote it (so a save is told from the old file).
std::string setup(const std::string &name, bool makebak = true)
{
    std::string dir = scratchdir(name);
    conffix::savedefaults(dir);
    // This changes a byte of the configuration file already on disk, so it must follow
    // savedefaults.
    if (!makebak) conffix::patchbyte(dir, conffix::makebakat, 'N');
    dbfix::spill(dir + "/DB.DIR", dbfix::expected("1.20"));
    return dir;
}

// The program started with the database as second argument.
screenshot withdb(const std::string &dir, std::vector<std::string> keys)
{
    session s = conffix::in(dir);
    s.args = {"*", "DB.DIR"};
    s.keys = std::move(keys);
    return run_session(s);
}

// Comparing the complete set of names, in whatever order the folder yields them, also catches
// files that should not be there, such as a leftover temporary file.
std::set<std::string> listing(const std::string &dir)
{
    std::set<std::string> names;
    for (auto &e : std::filesystem::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// The text of the file count in the statistics.
std::string filecount()
{
    // The count covers all 11 records of the fixture, its ID entries included, and the two blanks
    // match the layout on the screen.
    return std::to_string(dbfix::files.size()) + "  files";
}

} // namespace

TEST(dbsession, startup_loads_the_database_argument_without_asking)
{
    std::string dir = setup("dbsession-startup");
    // The start-up messages are cleared by the menu before any key is read;
    // the counts show what was loaded.
    screenshot sh = withdb(dir, {"d"});
    EXPECT_FALSE(sh.seen("Name of input file")) << sh.all();
    EXPECT_TRUE(sh.contains(filecount())) << sh.all();
}

TEST(dbsession, get_with_a_missing_file_keeps_the_catalogue)
{
    std::string dir = setup("dbsession-missing");
    // NOPE is typed without an extension, and the message shows that .DIR was added. The final d
    // brings up the statistics, where the unchanged count proves that the failed read did not
    // empty the catalogue.
    screenshot sh = withdb(dir, {"g", "NOPE", "Enter", "Enter", "d"});
    EXPECT_TRUE(sh.seen("Name of input file (default DB.DIR), ESC to abort:")) << sh.all();
    EXPECT_TRUE(sh.seen("File NOPE.DIR not found")) << sh.all();
    EXPECT_TRUE(sh.contains(filecount())) << sh.all();
}

TEST(dbsession, get_after_changes_asks_before_destroying_them)
{
    std::string dir = setup("dbsession-dirty");
    // Renaming a disk makes the catalogue dirty; N at the question keeps it.
    screenshot sh = withdb(dir, {"n", "WORK", "Enter", "HOME", "Enter", "g", "n", "v"});
    EXPECT_TRUE(sh.seen("Database has not been saved, reading will destroy the in-core data."))
        << sh.all();
    // The question comes before the file name is asked for, so answering N must end the command
    // without that prompt.
    EXPECT_FALSE(sh.seen("Name of input file")) << sh.all();
}

TEST(dbsession, write_keeps_the_old_file_as_bak)
{
    std::string dir = setup("dbsession-bak");
    screenshot sh = withdb(dir, {"w", "Enter", "d"});
    EXPECT_TRUE(sh.seen("Name of output file (default DB.DIR):")) << sh.all();
    EXPECT_TRUE(sh.seen("Old file renamed DB.BAK")) << sh.all();
    EXPECT_TRUE(sh.seen("Saving to file DB.DIR...")) << sh.all();
    EXPECT_EQ(dbfix::readfile(dir + "/DB.BAK"), dbfix::expected("1.20"));
    EXPECT_EQ(dbfix::readfile(dir + "/DB.DIR"), dbfix::expected("3.37", false));

    // Saved again, the previous .BAK file goes first.
    sh = withdb(dir, {"w", "Enter", "d"});
    EXPECT_TRUE(sh.seen("Erasing old .BAK file")) << sh.all();
    EXPECT_EQ(dbfix::readfile(dir + "/DB.BAK"), dbfix::expected("3.37", false));
    EXPECT_EQ(listing(dir), (std::set<std::string>{"ZORVELIN.CNF", "DB.DIR", "DB.BAK"}));
}

TEST(dbsession, write_without_bak_files_asks_before_overwriting)
{
    std::string dir = setup("dbsession-nobak", false);
    screenshot sh = withdb(dir, {"w", "Enter", "n", "d"});
    EXPECT_TRUE(sh.seen("DB.DIR already exists, OK to overwrite it (Y/N)?")) << sh.all();
    EXPECT_TRUE(sh.seen("Database not saved")) << sh.all();
    EXPECT_EQ(dbfix::readfile(dir + "/DB.DIR"), dbfix::expected("1.20"));

    sh = withdb(dir, {"w", "Enter", "y", "d"});
    EXPECT_TRUE(sh.seen("Ready")) << sh.all();
    EXPECT_EQ(dbfix::readfile(dir + "/DB.DIR"), dbfix::expected("3.37", false));
    EXPECT_EQ(listing(dir), (std::set<std::string>{"ZORVELIN.CNF", "DB.DIR"}));
}

TEST(dbsession, a_bak_extension_is_refused_when_bak_files_are_made)
{
    std::string dir = setup("dbsession-bakname");
    screenshot sh = withdb(dir, {"w", "OTHER.BAK", "Enter", "Enter", "d"});
    EXPECT_TRUE(sh.seen("You don't really want to use .BAK as the file extension do you?"))
        << sh.all();
    // Neither OTHER.BAK nor DB.BAK appears, so the name was turned down before any file was
    // created or renamed.
    EXPECT_EQ(listing(dir), (std::set<std::string>{"ZORVELIN.CNF", "DB.DIR"}));
}

TEST(dbsession, a_save_that_fails_part_way_leaves_the_previous_database)
{
    struct {
        bool makebak;
        std::vector<std::string> keys;
        const char *oldname; // where the previous database stands afterwards
        std::set<std::string> files;
    } cases[] = {
        {true, {"w", "Enter", "Enter", "d"}, "DB.DIR", {"ZORVELIN.CNF", "DB.DIR"}},
        {false, {"w", "Enter", "y", "Enter", "d"}, "DB.DIR", {"ZORVELIN.CNF", "DB.DIR"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.makebak ? "with .BAK files" : "without .BAK files");
        std::string dir =
            setup(std::string("dbsession-fail-") + (c.makebak ? "bak" : "nobak"), c.makebak);
        session s = conffix::in(dir);
        s.keys = c.keys;
        screenshot sh = run_child(s, [] {
            dosfile_failafter(100); // the first 100 bytes go out, then every write fails
            static char arg0[] = "zorvelin", arg1[] = "*", arg2[] = "DB.DIR";
            static char *argv[] = {arg0, arg1, arg2, nullptr};
            zmain(3, argv);
        });
        EXPECT_TRUE(sh.seen("Error writing file")) << sh.all();
        EXPECT_FALSE(sh.seen("Ready\n")) << sh.all();
        EXPECT_EQ(dbfix::readfile(dir + "/" + c.oldname), dbfix::expected("1.20"));
        EXPECT_EQ(listing(dir), c.files); // no temporary or truncated file is left
        EXPECT_TRUE(sh.contains(filecount())) << sh.all();
    }
}

TEST(dbsession, zorvdir_names_a_long_host_folder_matched_without_regard_to_case)
{
    std::string dir = setup("dbsession-zorvdir");
    std::filesystem::create_directories(dir + "/My Documents/catalogues");
    dbfix::spill(dir + "/My Documents/catalogues/zorvelin.dir", dbfix::expected());
    session s = conffix::in(dir);
    // Both folder names differ in case from those on disk, and the database itself is stored in
    // lower case, so each component of the path has to be matched separately.
    s.env.push_back({"ZORVDIR", dir + "/MY DOCUMENTS/Catalogues/"});
    s.keys = {"Enter", "d"};
    screenshot sh = run_session(s);
    EXPECT_FALSE(sh.seen("not found")) << sh.all();
    EXPECT_TRUE(sh.contains(filecount())) << sh.all();
    EXPECT_TRUE(sh.contains("2  disks")) << sh.all();
}

TEST(dbsession, a_damaged_database_at_start_up_leaves_an_empty_catalogue)
{
    std::string good = dbfix::expected();
    std::string big = good;
    big.replace(14 + 4, 2, std::string("\x88\x13", 2)); // 5000 files, over the 3000 allowed
    struct {
        const char *what;
        std::string data;
        std::vector<std::string> keys;
        std::vector<std::string> messages;
    } cases[] = {
        {"truncated",
         good.substr(0, good.find("ROGUE") + 30),
         {"Enter", "Enter", "d"},
         {"Error reading database, nv, ns, nf = 1, 3, 6.",
          "Last good, first bad: .ID on GAMES       and ROGUE.EXE on GAMES"}},
        {"too large",
         big,
         {"Enter", "d"},
         {"Database too large, has 5000 files, 4 subdirectories, 2 disks",
          "Configuration info must be changed to read this database."}},
        {"not a database",
         "ZORconfig\nAA\n",
         {"Enter", "d"},
         {"DB.DIR is not a ZORVELIN database!"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = setup(std::string("dbsession-damaged-") + c.what);
        dbfix::spill(dir + "/DB.DIR", c.data);
        screenshot sh = withdb(dir, c.keys);
        for (const std::string &m : c.messages)
            EXPECT_TRUE(sh.seen(m)) << m << "\n" << sh.all();
        EXPECT_TRUE(sh.contains("         0  files")) << sh.all();
        EXPECT_TRUE(sh.contains("         1  subdirectories")) << sh.all();
        EXPECT_EQ(dbfix::readfile(dir + "/DB.DIR"), c.data);
    }
}
