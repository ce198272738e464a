// End-to-end: the built program in a real terminal (tmux), from start-up to
// the menu, a command, the shell and back, and the terminal given back at exit.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>

#include "tests/support/files.h"
#include "tests/harness/session.h"
#include "tests/harness/e2e.h"

namespace
{

const std::string menutop =
    "Options: A - Add disks (^A add dummy entries) O - change cOnfiguration info";

// The program, then (in the same terminal) its exit status and the
// terminal's modes as it left them.
std::string cmdline(const std::string &dir)
{
    // The semicolons run the echo and stty whatever way the program ended, which lets
    // expectgivenback read both the status and the modes. The sleep keeps the terminal occupied
    // after that, so tmux can still be asked for its screen and flags.
    return std::string(ZORV_BINARY) + "; echo \"EXIT=$?\"; stty -a > '" + dir +
           "/after.txt'; sleep 60";
}

// Returned by value, so a test can add to its own copy, as the shell test does with COMSPEC.
std::vector<std::pair<std::string, std::string>> baseenv()
{
    return {{"ZORVCLOCK", "1988-07-01 09:00:00"}};
}

// After the program: cooked, echoing terminal on the main screen, cursor on.
void expectgivenback(tmuxrun &t)
{
    // The text comes from the shell line built by cmdline, so seeing it means both that the
    // program has ended and that its status was 0.
    ASSERT_TRUE(tmux_waitfor(t, "EXIT=0")) << tmux_screen(t);
    EXPECT_EQ(tmux_format(t, "#{alternate_on}"), "0");
    EXPECT_EQ(tmux_format(t, "#{cursor_flag}"), "1");
    std::string modes = support::readfile(t.dir + "/after.txt");
    EXPECT_TRUE(stty_hasflag(modes, "icanon")) << modes;
    EXPECT_TRUE(stty_hasflag(modes, "echo")) << modes;
    EXPECT_TRUE(stty_hasflag(modes, "isig")) << modes;
}

} // namespace

TEST(e2e, start_menu_statistics_quit)
{
    tmuxrun t;
    std::string dir = scratchdir("e2e-quit");
    ASSERT_TRUE(tmux_start(t, dir, cmdline(dir), baseenv()));
    e2e_tomenu(t, e2e_instructions);
    std::string screen = tmux_screen(t);
    EXPECT_EQ(screen.rfind(menutop, 0), 0u) << screen;
    EXPECT_NE(
        screen.find("         I - Indexing drives (now A, A)       W - Write database to disk"),
        std::string::npos);
    EXPECT_EQ(tmux_format(t, "#{alternate_on}"), "1");
    tmux_keys(t, {"d"});
    ASSERT_TRUE(tmux_waitfor(t, "         0  files          (3000 max)"));
    EXPECT_TRUE(tmux_waitfor(t, "bytes of (contiguous) core remaining."));
    tmux_keys(t, {"q"});
    ASSERT_TRUE(tmux_waitfor(t, "Return to DOS (Y/N)? Y"));
    tmux_keys(t, {"y"});
    expectgivenback(t);
    tmux_stop(t);
}

TEST(e2e, shell_without_comspec_or_shell)
{
    tmuxrun t;
    std::string dir = scratchdir("e2e-noshell");
    ASSERT_TRUE(tmux_start(t, dir, cmdline(dir), baseenv()));
    e2e_tomenu(t, e2e_instructions);
    tmux_keys(t, {"s"});
    ASSERT_TRUE(tmux_waitfor(t, "Unable to load COMMAND.COM - hit any key"));
    std::string screen = tmux_screen(t);
    EXPECT_NE(screen.find("\nUnable to load COMMAND.COM - hit any key"), std::string::npos);
    EXPECT_EQ(screen.substr(screen.rfind('\n', screen.size() - 2) + 1).rfind("Unable", 0), 0u)
        << "on the bottom row:\n"
        << screen;
    tmux_keys(t, {"Space"});
    ASSERT_TRUE(tmux_waitfor(t, menutop));
    tmux_keys(t, {"C-q"});
    expectgivenback(t);
    tmux_stop(t);
}

TEST(e2e, shell_runs_in_a_given_back_terminal_and_the_menu_returns)
{
    tmuxrun t;
    std::string dir = scratchdir("e2e-shell");
    std::string script = dir + "/shell.sh";
    {
        std::ofstream f(script);
        f << "#!/bin/sh\n"
          << "stty -a > '" << dir << "/inshell.txt'\n"
          << "echo SHELL-RAN-HERE\n"
          << "read line\n";
    }
    chmod(script.c_str(), 0755);
    auto env = baseenv();
    env.push_back({"COMSPEC", script});
    ASSERT_TRUE(tmux_start(t, dir, cmdline(dir), env));
    e2e_tomenu(t, e2e_instructions);
    tmux_keys(t, {"s"});
    ASSERT_TRUE(tmux_waitfor(t, "SHELL-RAN-HERE"));
    EXPECT_EQ(tmux_format(t, "#{alternate_on}"), "0") << "the shell runs on the main screen";
    std::string modes = support::readfile(dir + "/inshell.txt");
    EXPECT_TRUE(stty_hasflag(modes, "icanon")) << modes;
    EXPECT_TRUE(stty_hasflag(modes, "echo")) << modes;
    tmux_keys(t, {"exit", "Enter"});
    ASSERT_TRUE(tmux_waitfor(t, menutop)) << tmux_screen(t);
    EXPECT_TRUE(tmux_waitfor(t, e2e_prompt));
    EXPECT_EQ(tmux_format(t, "#{alternate_on}"), "1");
    tmux_keys(t, {"C-q"});
    expectgivenback(t);
    tmux_stop(t);
}

TEST(e2e, killed_by_a_signal_gives_the_terminal_back)
{
    for (const char *sig : {"TERM", "HUP"}) {
        SCOPED_TRACE(sig);
        tmuxrun t;
        // A directory for each signal keeps the pid and after.txt of the first run from being read
        // in the second.
        std::string dir = scratchdir(std::string("e2e-kill-") + sig);
        std::string wrapper = dir + "/run.sh";
        {
            std::ofstream f(wrapper);
            // The program runs in the foreground with its pid noted, then the
            // wrapper reports how it ended and the terminal's modes.
            f << "#!/bin/sh\nsh -c 'echo $$ > pid; exec " << ZORV_BINARY << "'\n"
              << "echo \"STATUS=$?\"\nstty -a > after.txt\nsleep 60\n";
        }
        chmod(wrapper.c_str(), 0755);
        ASSERT_TRUE(tmux_start(t, dir, wrapper, baseenv()));
        ASSERT_TRUE(tmux_waitfor(t, "Do you want instructions (Y/N)? Y"));
        EXPECT_EQ(tmux_format(t, "#{alternate_on}"), "1");
        // The inner sh writes its own pid and then execs the program, which keeps that pid, so the
        // signal reaches the program and not the wrapper. The file is written before the program
        // starts, hence before the question waited for above.
        std::string pid = support::readfile(dir + "/pid");
        ASSERT_FALSE(pid.empty());
        ASSERT_EQ(system(("kill -" + std::string(sig) + " " + pid).c_str()), 0);
        // The number is left open: a shell reports 128 plus the signal for a process killed by it,
        // 143 for TERM, but a program that catches the signal may exit with a status of its own.
        ASSERT_TRUE(tmux_waitfor(t, "STATUS=")) << tmux_screen(t);
        EXPECT_EQ(tmux_format(t, "#{alternate_on}"), "0");
        EXPECT_EQ(tmux_format(t, "#{cursor_flag}"), "1");
        std::string modes = support::readfile(dir + "/after.txt");
        EXPECT_TRUE(stty_hasflag(modes, "icanon")) << modes;
        EXPECT_TRUE(stty_hasflag(modes, "echo")) << modes;
        tmux_stop(t);
    }
}

TEST(e2e, no_terminal_on_standard_input)
{
    std::string cmd = std::string(ZORV_BINARY) + " </dev/null >/dev/null 2>&1";
    int rc = system(cmd.c_str());
    // system returns a wait status, not the exit code; WEXITSTATUS has a meaning only after a
    // normal exit.
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 2);
}

TEST(e2e, help_and_version)
{
    std::string out = scratchdir("e2e-version") + "/out.txt";
    // Standard input is no terminal here either, yet the status must be 0 and not the 2 of the
    // test above, so these options have to work without a terminal.
    ASSERT_EQ(system((std::string(ZORV_BINARY) + " --version >" + out + " </dev/null").c_str()), 0);
    EXPECT_NE(support::readfile(out).find("3.37"), std::string::npos);
    ASSERT_EQ(system((std::string(ZORV_BINARY) + " --help >" + out + " </dev/null").c_str()), 0);
    EXPECT_NE(support::readfile(out).find("usage: zorvelin"), std::string::npos);
    EXPECT_NE(support::readfile(out).find("ZORVARCHIVES"), std::string::npos);
}
