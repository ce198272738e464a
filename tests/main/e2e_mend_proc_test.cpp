// End-to-end: the built program and the processes around it in a real
// terminal (tmux): signals that end it, a save past the file-size limit, a
// shell that stops itself, environment values it cannot read, and a limit
// of no subdirectories.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <dirent.h>

#include <algorithm>

#include <fstream>
#include <string>
#include <vector>

#include "tests/catalog/dbfix.h"
#include "tests/config/conffix.h"
#include "tests/fixtures/images.h"
#include "tests/harness/session.h"
#include "tests/harness/e2e.h"
#include "tests/support/files.h"

namespace
{

// Drives the built program through tmux and judges it by the screen text, its exit status, the
// terminal's modes and the files left in a scratch directory. Except for the unreadable
// environment values, each test starts a generated shell script that launches the program and
// outlives it. The script and the test share that directory: the script leaves the program's pid
// there for sending signals, and the terminal's modes for the check after the exit. A test waits
// for the text that shows the program is ready before it sends the keys that depend on it, and
// stops tmux only after the last check.
const std::string menutop =
    "Options: A - Add disks (^A add dummy entries) O - change cOnfiguration info";
using envlist = std::vector<std::pair<std::string, std::string>>;

// A wrapper in dir that runs the program (its pid in dir/pid) after the
// shell commands first, then notes how it ended and the terminal's modes.
std::string wrapper(const std::string &dir, const std::string &first, const std::string &args)
{
    // The inner sh writes its own pid and then execs the program, which keeps that pid, so a
    // signal sent to it reaches the program and not a shell. The args stand inside the inner sh's
    // command and are parsed by it, so a literal star must come with a backslash or it would
    // expand to file names. The final sleep holds the pane open while the test reads the screen.
    std::string path = dir + "/run.sh";
    std::ofstream f(path);
    f << "#!/bin/sh\n"
      << first << "\nsh -c 'echo $$ > pid; exec " << ZORV_BINARY << " " << args << "'\n"
      << "echo \"STATUS=$?\"\nstty -a > after.txt\nsleep 60\n";
    // Closing flushes the script to disk before tmux runs it.
    f.close();
    chmod(path.c_str(), 0755);
    return path;
}

// Returned by value, so a test can append or overwrite entries without touching the others.
envlist baseenv()
{
    return {{"ZORVCLOCK", "1988-07-01 09:00:00"}, {"ZORVCNF", "C:"}};
}

// After the program: a cooked, echoing terminal on the main screen.
void expectgivenback(tmuxrun &t, const std::string &status)
{
    // An empty status matches whatever number follows STATUS=, so a caller that expects a failure
    // must rule out 0 itself.
    ASSERT_TRUE(tmux_waitfor(t, "STATUS=" + status)) << tmux_screen(t);
    EXPECT_EQ(tmux_format(t, "#{alternate_on}"), "0");
    EXPECT_EQ(tmux_format(t, "#{cursor_flag}"), "1");
    // Written by the stty call in the wrapper script, after the program has ended.
    std::string modes = support::readfile(t.dir + "/after.txt");
    for (const char *flag : {"icanon", "echo", "isig", "icrnl", "opost"})
        EXPECT_TRUE(stty_hasflag(modes, flag)) << flag << "\n" << modes;
}

bool killpid(const std::string &dir, const std::string &sig)
{
    // A missing pid gives false without running kill; otherwise the result is whether kill itself
    // succeeded.
    std::string pid = support::readfile(dir + "/pid");
    return !pid.empty() && system(("kill -" + sig + " " + pid).c_str()) == 0;
}

// Names in dir that begin with prefix.
std::vector<std::string> named(const std::string &dir, const std::string &prefix)
{
    // Hidden entries are included, since readdir returns them too. A directory that cannot be
    // opened gives an empty list.
    std::vector<std::string> out;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d))
            if (std::string(e->d_name).rfind(prefix, 0) == 0) out.push_back(e->d_name);
        closedir(d);
    }
    return out;
}

// A database of one disk of n files, laid out field by field.
std::string bigdb(int n)
{
    // The third count in the header is n + 1 because the ID record comes before the n files: 600
    // files make 601 records. The counts are cast to 16 bits, so n must stay below 65535.
    dbfix::bytes out;
    out.line("ZORVELIN");
    out.line("3.37");
    out.w16(1), out.w16(1), out.w16(static_cast<uint16_t>(n + 1));
    out.raw("BIGDISK    ", 11);
    out.w32(1457664), out.w32(1024);
    out.w16(static_cast<uint16_t>(n)), out.w16(0), out.w16(0x10E1);
    out.raw("N", 1);
    out.w16(0), out.line("Root");
    out.fixed("", 9), out.fixed("ID", 4);
    out.w16(0), out.w16(0), out.w32(0), out.w16(0), out.w16(0), out.text(nullptr),
        out.text(nullptr);
    for (int i = 0; i < n; i++) {
        std::string name = "F" + std::to_string(i);
        out.fixed(name.c_str(), 9), out.fixed("TXT", 4);
        out.w16(0x10E1), out.w16(0x6000), out.w32(static_cast<uint32_t>(100 + i)), out.w16(0),
            out.w16(0);
        out.text("a comment long enough to make the file grow past the limit");
        out.text(nullptr);
    }
    return out.b;
}

} // namespace

TEST(e2e_mend_proc, each_signal_that_ends_the_program_gives_the_terminal_back)
{
    for (const char *sig : {"USR1", "USR2", "ALRM", "VTALRM", "PROF", "SYS", "TRAP", "PWR", "RTMIN",
                            "TERM", "XFSZ"}) {
        SCOPED_TRACE(sig);
        tmuxrun t;
        std::string dir = scratchdir(std::string("e2e-mend-sig-") + sig);
        ASSERT_TRUE(tmux_start(t, dir, wrapper(dir, "", ""), baseenv()));
        e2e_tomenu(t, e2e_noinstructions);
        EXPECT_EQ(tmux_format(t, "#{alternate_on}"), "1");
        ASSERT_TRUE(killpid(dir, sig));
        if (std::string(sig) == "XFSZ") {
            // Ignored: the program goes on, and leaves as usual.
            tmux_keys(t, {"d"});
            ASSERT_TRUE(tmux_waitfor(t, "bytes of (contiguous) core remaining.")) << tmux_screen(t);
            tmux_keys(t, {"C-q"});
            expectgivenback(t, "0");
        } else {
            expectgivenback(t, "");
            std::string screen = tmux_screen(t);
            EXPECT_EQ(screen.find("STATUS=0"), std::string::npos) << screen;
        }
        tmux_stop(t);
    }
}

TEST(e2e_mend_proc, a_save_past_the_file_size_limit_keeps_the_database_and_no_temporary_file)
{
    tmuxrun t;
    std::string dir = scratchdir("e2e-mend-xfsz");
    std::string db = bigdb(600);
    ASSERT_GT(db.size(), 40000u);
    dbfix::spill(dir + "/BIG.DIR", db);
    conffix::savedefaults(dir);
    // ulimit -f counts 512-byte blocks in sh: 16 blocks, 8 KiB.
    ASSERT_TRUE(tmux_start(t, dir, wrapper(dir, "ulimit -f 16", "\\* BIG.DIR"), baseenv()));
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    tmux_keys(t, {"w"});
    ASSERT_TRUE(tmux_waitfor(t, "Name of output file (default")) << tmux_screen(t);
    tmux_keys(t, {"Enter"}); // .BAK files are on by default
    ASSERT_TRUE(tmux_waitfor(t, "Old file renamed BIG.BAK")) << tmux_screen(t);
    ASSERT_TRUE(tmux_waitfor(t, "Error writing file")) << tmux_screen(t);
    tmux_keys(t, {"Enter"});
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    // Back at the menu, the previous database is under its name again.
    EXPECT_EQ(dbfix::readfile(dir + "/BIG.DIR"), db);
    EXPECT_TRUE(named(dir, ".zorvtmp-").empty());
    tmux_keys(t, {"C-q"});
    if (tmux_waitfor(t, "Return to DOS (Y/N)?", 2000)) tmux_keys(t, {"y"});
    expectgivenback(t, "0");
    tmux_stop(t);
}

TEST(e2e_mend_proc, a_shell_that_stops_itself_returns_to_the_menu)
{
    struct {
        const char *what;
        std::string body;               // the interpreter's script after #!/bin/sh
        std::vector<std::string> typed; // typed once the shell shows READY
    } cases[] = {
        {"kill -STOP", "touch started.txt\nkill -STOP $$\necho CONTINUED > continued.txt\n", {}},
        {"interactive suspend",
         "touch started.txt\nexec bash --norc --noprofile -i",
         {"suspend", "Enter"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.typed.empty() && system("command -v bash >/dev/null 2>&1") != 0) continue;
        tmuxrun t;
        std::string dir = scratchdir(std::string("e2e-mend-stop-") + (c.typed.empty() ? "1" : "2"));
        std::string script = dir + "/stopper.sh";
        {
            std::ofstream f(script);
            f << "#!/bin/sh\n" << c.body << "\n";
        }
        chmod(script.c_str(), 0755);
        envlist env = baseenv();
        env.push_back({"COMSPEC", script});
        env.push_back({"PS1", "READY> "});
        ASSERT_TRUE(tmux_start(t, dir, wrapper(dir, "", ""), env));
        e2e_tomenu(t, e2e_noinstructions);
        tmux_keys(t, {"s"});
        if (!c.typed.empty()) {
            ASSERT_TRUE(tmux_waitfor(t, "READY>")) << tmux_screen(t);
            tmux_keys(t, c.typed);
        }
        ASSERT_TRUE(tmux_waitfor(t, menutop)) << tmux_screen(t);
        EXPECT_TRUE(support::fileexists(dir + "/started.txt"));
        EXPECT_TRUE(tmux_waitfor(t, e2e_prompt));
        EXPECT_EQ(tmux_format(t, "#{alternate_on}"), "1");
        // The menu reads keys again: the terminal is the program's.
        tmux_keys(t, {"d"});
        EXPECT_TRUE(tmux_waitfor(t, "bytes of (contiguous) core remaining.")) << tmux_screen(t);
        EXPECT_FALSE(support::fileexists(dir + "/continued.txt"));
        tmux_keys(t, {"C-q"});
        expectgivenback(t, "0");
        tmux_stop(t);
    }
}

TEST(e2e_mend_proc, environment_values_that_cannot_be_read_stop_the_start)
{
    // Each expect is a part of the message, not the whole. The values cover text, an exponent, a
    // negative number, 23 digits that overflow 64 bits, a day that does not exist and a date
    // before 1980, where DOS dates begin.
    struct {
        const char *var, *value, *expect;
    } cases[] = {
        {"ZORVHEAP", "abc", "zorvelin: cannot read ZORVHEAP=abc: expected the heap size"},
        {"ZORVHEAP", "1e9", "zorvelin: cannot read ZORVHEAP=1e9: expected the heap size"},
        {"ZORVHEAP", "-5", "zorvelin: cannot read ZORVHEAP=-5:"},
        {"ZORVHEAP", "99999999999999999999999", "cannot read ZORVHEAP=99999999999999999999999"},
        {"ZORVCLOCK", "yesterday",
         "zorvelin: cannot read ZORVCLOCK=yesterday: expected a local "
         "date and time as YYYY-MM-DD HH:MM:SS"},
        {"ZORVCLOCK", "1988-02-30 10:00:00", "cannot read ZORVCLOCK=1988-02-30 10:00:00"},
        {"ZORVCLOCK", "1979-12-31 23:59:59", "cannot read ZORVCLOCK=1979-12-31 23:59:59"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(std::string(c.var) + "=" + c.value);
        tmuxrun t;
        std::string dir = scratchdir("e2e-mend-env");
        envlist env = baseenv();
        // ZORVCLOCK is already in the base list, so its entry is overwritten as well as appended,
        // and both copies hold the bad value. For ZORVHEAP the loop changes nothing and the append
        // alone sets it.
        for (auto &e : env)
            if (e.first == c.var) e.second = c.value;
        env.push_back({c.var, c.value});
        // Standard error goes to a file so the message can be read apart from the screen. The
        // redirection empties err.txt first, so one case's message cannot pass for the next one's.
        std::string cmd = std::string(ZORV_BINARY) + " 2>err.txt; echo \"STATUS=$?\"; sleep 60";
        ASSERT_TRUE(tmux_start(t, dir, cmd, env));
        ASSERT_TRUE(tmux_waitfor(t, "STATUS=2")) << tmux_screen(t);
        EXPECT_EQ(tmux_format(t, "#{alternate_on}"), "0");
        std::string err = support::readfile(dir + "/err.txt");
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
        // Exactly one newline: the refusal is a single line with nothing after it.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        tmux_stop(t);
    }
}

TEST(e2e_mend_proc, good_environment_values_start_the_program)
{
    tmuxrun t;
    std::string dir = scratchdir("e2e-mend-env-good");
    envlist env = baseenv();
    env.push_back({"ZORVHEAP", "8000000"});
    ASSERT_TRUE(tmux_start(t, dir, wrapper(dir, "", ""), env));
    e2e_tomenu(t, e2e_noinstructions);
    tmux_keys(t, {"C-q"});
    expectgivenback(t, "0");
    tmux_stop(t);
}

TEST(e2e_mend_proc, no_subdirectories_asked_for_gives_one)
{
    tmuxrun t;
    std::string dir = scratchdir("e2e-mend-zero");
    ASSERT_TRUE(tmux_start(t, dir, wrapper(dir, "", ""), baseenv()));
    ASSERT_TRUE(tmux_waitfor(t, "not found, configuration unchanged"));
    // The three numbers are typed as limits, and the 0 is the one for subdirectories.
    tmux_keys(t, {"Enter", "y", "n", "a", "a", "100", "Enter", "0", "Enter", "10", "Enter"});
    ASSERT_TRUE(tmux_waitfor(t, "Do you want to extract info from .ARC files?")) << tmux_screen(t);
    // Sent without waiting for each question, so the count must follow the dialog if questions are
    // added or removed.
    for (int i = 0; i < 26; i++)
        tmux_keys(t, {"Enter"});
    tmux_keys(t, {"d", "Enter", "Enter"});
    ASSERT_TRUE(tmux_waitfor(t, "read in a configuration file? N")) << tmux_screen(t);
    tmux_keys(t, {"n"});
    ASSERT_TRUE(tmux_waitfor(t, "Do you want to save configuration info? N"));
    tmux_keys(t, {"n"});
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    EXPECT_EQ(tmux_screen(t).find("Not enough memory"), std::string::npos);
    tmux_keys(t, {"d"});
    // The 0 typed earlier has become a limit of 1.
    ASSERT_TRUE(tmux_waitfor(t, "subdirectories (1 max)")) << tmux_screen(t);
    tmux_keys(t, {"C-q"});
    expectgivenback(t, "0");
    tmux_stop(t);
}
