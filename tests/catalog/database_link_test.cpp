// W of a database reached through a symbolic link, with .BAK files on: the
// link stays and points at the new catalogue, the .BAK beside the link holds
// the previous one, and a failed save leaves link and previous content.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "main/program.h"
#include "platform/dos/dosfile.h"
#include "tests/catalog/dbfix.h"
#include "tests/config/conffix.h"
#include "tests/harness/session.h"
#include "tests/support/files.h"

namespace
{

std::string linkof(const std::string &path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return "(not a link)";
    char buf[4096];
    ssize_t n = readlink(path.c_str(), buf, sizeof buf);
    return n > 0 ? std::string(buf, size_t(n)) : "";
}

// A folder whose DB.DIR links to dots/real.dir (holding previous), with the
// default configuration; link is what DB.DIR points at, relative or absolute.
std::string linked(const std::string &name, bool absolute, const std::string &previous,
                   std::string *link)
{
    std::string dir = scratchdir(name);
    std::filesystem::create_directories(dir + "/here");
    std::filesystem::create_directories(dir + "/dots");
    conffix::savedefaults(dir + "/here");
    dbfix::spill(dir + "/dots/real.dir", previous);
    chmod((dir + "/dots/real.dir").c_str(), 0640);
    *link = absolute ? dir + "/dots/real.dir" : "../dots/real.dir";
    std::filesystem::create_symlink(*link, dir + "/here/DB.DIR");
    return dir;
}

// The program in dir/here with DB.DIR loaded, writes failing after fail bytes
// (-1: never).
screenshot runsaves(const std::string &dir, const std::vector<std::string> &keys, long fail)
{
    session s = conffix::in(dir + "/here");
    s.keys = keys;
    return run_child(s, [fail] {
        dosfile_failafter(fail);
        static char arg0[] = "zorvelin", arg1[] = "*", arg2[] = "DB.DIR";
        static char *argv[] = {arg0, arg1, arg2, nullptr};
        zmain(3, argv);
    });
}

} // namespace

TEST(database_link, two_saves_through_a_link_keep_the_link_and_the_previous_bytes_as_bak)
{
    const std::string previous = dbfix::expected("1.20");
    const std::string saved = dbfix::expected("3.37", false);
    for (bool absolute : {false, true}) {
        SCOPED_TRACE(absolute ? "absolute link" : "relative link");
        std::string link;
        std::string dir =
            linked(absolute ? "dblink-save-a" : "dblink-save-r", absolute, previous, &link);

        // The first save: the previous database copied to DB.BAK beside the link.
        screenshot sh = runsaves(dir, {"w", "Enter", "d"}, -1);
        EXPECT_TRUE(sh.seen("Old file renamed DB.BAK")) << sh.all();
        EXPECT_EQ(linkof(dir + "/here/DB.DIR"), link);
        EXPECT_EQ(dbfix::readfile(dir + "/dots/real.dir"), saved);
        EXPECT_EQ(dbfix::readfile(dir + "/here/DB.BAK"), previous);
        EXPECT_EQ(linkof(dir + "/here/DB.BAK"), "(not a link)");

        // The second, of a database with categories: the old .BAK erased, the
        // database before this save is the new one.
        dbfix::spill(dir + "/dots/real.dir", dbfix::expected("2.00"));
        sh = runsaves(dir, {"w", "Enter", "d"}, -1);
        EXPECT_TRUE(sh.seen("Erasing old .BAK file")) << sh.all();
        EXPECT_TRUE(sh.seen("Ready")) << sh.all();
        EXPECT_EQ(linkof(dir + "/here/DB.DIR"), link);
        EXPECT_EQ(dbfix::readfile(dir + "/dots/real.dir"), dbfix::expected("3.37"));
        EXPECT_EQ(dbfix::readfile(dir + "/here/DB.BAK"), dbfix::expected("2.00"));

        EXPECT_EQ(support::filenames(dir + "/here"),
                  (std::set<std::string>{"ZORVELIN.CNF", "DB.DIR", "DB.BAK"}));
        EXPECT_EQ(support::filenames(dir + "/dots"), (std::set<std::string>{"real.dir"}));
        struct stat st;
        ASSERT_EQ(stat((dir + "/dots/real.dir").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
    }
}

TEST(database_link, a_failed_save_through_a_link_leaves_link_and_previous_content)
{
    const std::string previous = dbfix::expected("1.20");
    for (bool oldbak : {false, true}) {
        SCOPED_TRACE(oldbak ? "with an old .BAK" : "no old .BAK");
        std::string link;
        std::string dir =
            linked(oldbak ? "dblink-fail-b" : "dblink-fail-n", false, previous, &link);
        if (oldbak) dbfix::spill(dir + "/here/DB.BAK", "an older save");

        screenshot sh = runsaves(dir, {"w", "Enter", "Enter", "d"}, 100);
        EXPECT_TRUE(sh.seen("Old file renamed DB.BAK")) << sh.all();
        EXPECT_TRUE(sh.seen("Error writing file")) << sh.all();
        EXPECT_FALSE(sh.seen("Unable to rename")) << sh.all();
        EXPECT_EQ(linkof(dir + "/here/DB.DIR"), link);
        EXPECT_EQ(dbfix::readfile(dir + "/dots/real.dir"), previous);
        // As without a link: the previous database under its name, no .BAK.
        EXPECT_EQ(support::filenames(dir + "/here"),
                  (std::set<std::string>{"ZORVELIN.CNF", "DB.DIR"}));
        EXPECT_EQ(support::filenames(dir + "/dots"), (std::set<std::string>{"real.dir"}));
    }
}
