// End-to-end: the built program in tmux with awkward files: a cut database
// read after another, a save over the file-size limit with .BAK files, a
// configuration kept through a symbolic link, and FIFOs as configuration,
// database and drive. Saved files are read back from the host.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/catalog/dbfix.h"
#include "tests/config/conffix.h"
#include "tests/harness/session.h"
#include "tests/support/files.h"
#include "tests/harness/e2e.h"

namespace
{

// A database of one disk D1 with n files F0000.TXT ... (comments on each, so
// the file is large), laid out field by field; cut short after `cut` bytes
// when cut > 0.
std::string bigdb(int n, size_t cut = 0)
{
    dbfix::bytes out;
    out.line("ZORVELIN");
    out.line("3.37");
    out.w16(1), out.w16(1), out.w16(uint16_t(n + 1));
    out.raw("D1         ", 11);
    out.w32(1457664), out.w32(0), out.w16(uint16_t(n)), out.w16(0), out.w16(0x1021);
    out.raw("N", 1);
    out.w16(0), out.line("Root");
    out.fixed("", 9), out.fixed("ID", 4);
    out.w16(0), out.w16(0), out.w32(0), out.w16(0), out.w16(0);
    out.text(nullptr), out.text(nullptr);
    for (int i = 0; i < n; i++) {
        char name[16];
        snprintf(name, sizeof name, "F%04d", i % 10000);
        out.fixed(name, 9), out.fixed("TXT", 4);
        out.w16(0x1021), out.w16(0), out.w32(uint32_t(100 + i)), out.w16(0), out.w16(0);
        out.text("A comment long enough to make the database grow quickly");
        out.text(nullptr);
    }
    return cut ? out.b.substr(0, cut) : out.b;
}

// The program started by /bin/sh as `prefix zorvelin args`, in dir; the
// shell prints the exit status after it.
void start(tmuxrun &t, const std::string &dir, const std::string &prefix, const std::string &args,
           const std::vector<std::pair<std::string, std::string>> &env = {})
{
    std::vector<std::pair<std::string, std::string>> all = {{"ZORVCLOCK", "1988-07-01 09:00:00"},
                                                            {"ZORVCNF", "C:"},
                                                            {"ZORVDRIVES", "A=;B="},
                                                            {"MTOOLSRC", "/dev/null"}};
    for (auto &e : env) // the test's own values replace the defaults
        for (auto &d : all)
            if (d.first == e.first) d.second = e.second;
    std::string cmd =
        prefix + std::string(ZORV_BINARY) + " " + args + "; echo \"EXIT=$?\"; sleep 60";
    ASSERT_TRUE(tmux_start(t, dir, cmd, all));
}

} // namespace

TEST(e2e_mend_files, g_of_a_cut_database_names_only_records_of_that_file)
{
    std::string dir = scratchdir("e2e-mend-cut");
    conffix::savedefaults(dir);
    dbfix::spill(dir + "/DB.DIR", dbfix::expected());
    std::string whole = bigdb(3);
    size_t third = whole.find(std::string("F0002") + std::string(4, '\0'));
    dbfix::spill(dir + "/CUT.DIR", whole.substr(0, third + 7)); // inside F0002's name
    tmuxrun t;
    start(t, dir, "", "'*' DB.DIR");
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    tmux_keys(t, {"g"});
    ASSERT_TRUE(tmux_waitfor(t, "ESC to abort:")) << tmux_screen(t);
    tmux_keys(t, {"CUT", "Enter"});
    ASSERT_TRUE(tmux_waitfor(t, "Error reading database, nv, ns, nf = 0, 0, 3.")) << tmux_screen(t);
    tmux_keys(t, {"Enter"});
    ASSERT_TRUE(
        tmux_waitfor(t, "Last good, first bad: F0001.TXT on D1          and file 3, not read"))
        << tmux_screen(t);
    std::string screen = tmux_screen(t);
    for (const char *old : {"COMMAND", "TOOLS", "ARCE", "ROGUE", "SAVE1", "WORK", "GAMES"})
        EXPECT_EQ(screen.find(old), std::string::npos) << old << "\n" << screen;
    tmux_keys(t, {"Enter"});
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    e2e_quit(t);
}

// With the file-size limit under the database's size, W fails with the
// save's own message; the previous database stays under its name and no
// temporary or .BAK file is left.
TEST(e2e_mend_files, a_save_over_the_file_size_limit_keeps_the_previous_database)
{
    std::string dir = scratchdir("e2e-mend-ulimit");
    conffix::savedefaults(dir);
    std::string previous = bigdb(400);
    ASSERT_GT(previous.size(), 8u * 1024);
    dbfix::spill(dir + "/DB.DIR", previous);
    tmuxrun t;
    start(t, dir, "ulimit -f 8; ", "'*' DB.DIR");
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    tmux_keys(t, {"w"});
    ASSERT_TRUE(tmux_waitfor(t, "Name of output file (default DB.DIR):")) << tmux_screen(t);
    tmux_keys(t, {"Enter"});
    ASSERT_TRUE(tmux_waitfor(t, "Error writing file")) << tmux_screen(t);
    std::string screen = tmux_screen(t);
    EXPECT_LT(screen.find("Old file renamed DB.BAK"), screen.find("Error writing file")) << screen;
    tmux_keys(t, {"Enter"});
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    EXPECT_EQ(dbfix::readfile(dir + "/DB.DIR"), previous);
    EXPECT_EQ(support::filenames(dir), (std::set<std::string>{"ZORVELIN.CNF", "DB.DIR"}));
    e2e_quit(t);
}

// The configuration file is a link into a dotfiles folder whose target is no
// configuration yet: the program starts on its defaults and saves them, and
// the link still stands, pointing at the new bytes.
TEST(e2e_mend_files, a_configuration_saved_through_a_link_keeps_the_link)
{
    std::string dir = scratchdir("e2e-mend-link");
    std::string defaults = conffix::savedefaults(scratchdir("e2e-mend-link-defaults"));
    ASSERT_EQ(defaults.size(), 185u);
    std::filesystem::create_directories(dir + "/dots");
    dbfix::spill(dir + "/dots/zorvelin.cnf", "old bytes, no configuration");
    std::filesystem::create_symlink("dots/zorvelin.cnf", dir + "/ZORVELIN.CNF");
    tmuxrun t;
    start(t, dir, "", "");
    ASSERT_TRUE(tmux_waitfor(t, "Error reading configuration file C:ZORVELIN.CNF"))
        << tmux_screen(t);
    tmux_keys(t, {"Enter"}); // the message, then No to changing the defaults
    ASSERT_TRUE(tmux_waitfor(t, "Do you want to make any changes or read in a configuration file?"))
        << tmux_screen(t);
    tmux_keys(t, {"n"});
    ASSERT_TRUE(tmux_waitfor(t, "Do you want to save configuration info?")) << tmux_screen(t);
    tmux_keys(t, {"y"});
    ASSERT_TRUE(tmux_waitfor(t, "Enter configuration file name")) << tmux_screen(t);
    tmux_keys(t, {"Enter"});
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    struct stat st;
    ASSERT_EQ(lstat((dir + "/ZORVELIN.CNF").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(std::filesystem::read_symlink(dir + "/ZORVELIN.CNF").string(), "dots/zorvelin.cnf");
    EXPECT_EQ(dbfix::readfile(dir + "/dots/zorvelin.cnf"), defaults);
    EXPECT_EQ(support::filenames(dir + "/dots"), (std::set<std::string>{"zorvelin.cnf"}));
    e2e_quit(t);
}

// A FIFO with no writer as the configuration file, the database and drive
// A:: each gives its message at once, and Ctrl-C still works afterwards.
TEST(e2e_mend_files, fifos_as_configuration_database_and_drive_answer_at_once)
{
    std::string dir = scratchdir("e2e-mend-fifo");
    conffix::savedefaults(dir);
    ASSERT_EQ(mkfifo((dir + "/PIPE.CNF").c_str(), 0600), 0) << strerror(errno);
    ASSERT_EQ(mkfifo((dir + "/PIPE.DIR").c_str(), 0600), 0) << strerror(errno);
    ASSERT_EQ(mkfifo((dir + "/pipe.img").c_str(), 0600), 0) << strerror(errno);

    tmuxrun t;
    start(t, dir, "", "PIPE.CNF PIPE.DIR", {{"ZORVDRIVES", "A=" + dir + "/pipe.img;B="}});
    ASSERT_TRUE(
        tmux_waitfor(t, "Configuration file C:PIPE.CNF not found, configuration unchanged", 1500))
        << tmux_screen(t);
    tmux_stop(t);

    start(t, dir, "", "'*' PIPE.DIR", {{"ZORVDRIVES", "A=" + dir + "/pipe.img;B="}});
    ASSERT_TRUE(tmux_waitfor(t, "File PIPE.DIR not found", 1500)) << tmux_screen(t);
    tmux_keys(t, {"Enter"});
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    tmux_keys(t, {"a"});
    ASSERT_TRUE(tmux_waitfor(t, "Hit SPACE bar to read next disk from drive A")) << tmux_screen(t);
    tmux_keys(t, {"Space"});
    ASSERT_TRUE(
        tmux_waitfor(t, "DOS error 207h reading drive A:, is disk properly inserted?", 1500))
        << tmux_screen(t);
    // Ctrl-C reaches the program, which is waiting for the answer, not in open().
    tmux_keys(t, {"C-c"});
    ASSERT_TRUE(tmux_waitfor(t, "Y or N answer required:", 1500)) << tmux_screen(t);
    tmux_keys(t, {"n"});
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt, 3000)) << tmux_screen(t);
    for (const char *f : {"PIPE.CNF", "PIPE.DIR", "pipe.img"}) {
        struct stat st;
        ASSERT_EQ(lstat((dir + "/" + f).c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << f;
    }
    e2e_quit(t);
}
