// The real terminal, end to end on a pseudo-terminal: raw mode and the
// alternate screen while running, the terminal given back at exit and on
// fatal signals, keys and Ctrl-C, resizing, a small window, the DOS shell.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "platform/dos/conio.h"
#include "platform/sys/pc.h"
#include "platform/sys/shell.h"
#include "tests/harness/probe.h"
#include "tests/harness/pty.h"
#include "tests/harness/session.h"
#include "console/onbreak.h"

namespace
{

// Lives in the probe process, so the tests can't read it; they learn the count only from the
// "breaks=N" text the probe prints.
volatile int breaks = 0;
void onbreak()
{
    breaks = breaks + 1;
}

void say(const char *s)
{
    fputs(s, dos_stdout());
}

// Shows "ready", then every key read as its code until q; s starts the shell.
int keysprobe()
{
    // Status 2 keeps a failed terminal setup apart from the 3 that q gives.
    if (pc_initterm() != 0) return 2;
    // Installed before "ready" is shown, so a test that has seen "ready" can send SIGINT and count
    // on the handler.
    dos_setbreak(onbreak);
    say("ready\n");
    for (;;) {
        // One code per call: an extended key takes two rounds of this loop and so prints two
        // lines, first key=0 and then its scan code.
        int k = dos_conin();
        char buf[64];
        if (k == 'q') pc_exit(3);
        if (k == 't') {
            pc_settitle("A: disk1.img\x07");
            snprintf(buf, sizeof buf, "titled\n");
        } else if (k == 's') {
            int r = dos_shell();
            snprintf(buf, sizeof buf, "shell=%d\n", r);
        } else {
            snprintf(buf, sizeof buf, "key=%d,breaks=%d\n", k, breaks);
        }
        say(buf);
    }
}
// The name is what start() puts in probevar to choose this function in the child.
probe keys("keys", keysprobe);

// The same before the program has installed its break handler.
int nobreakprobe()
{
    // With no dos_setbreak and no key that leaves the loop, only a signal ends this probe once it
    // is running.
    if (pc_initterm() != 0) return 2;
    say("ready\n");
    for (;;)
        dos_conin();
}
probe nobreak("nobreak", nobreakprobe);

const char *altscreen = "\x1b[?1049h";
const char *mainscreen = "\x1b[?1049l";

// Runs a probe on a pseudo-terminal and checks both sides of it: p.out collects the bytes the
// probe sent, and pty_modes gives the line settings it left. Tests call start() first, then note
// p.out.size() before an action so that a later search can't match older output.
struct ptyfixture : ::testing::Test {
    ptyrun p;
    void start(int rows = 25, int cols = 80,
               std::vector<std::pair<std::string, std::string>> env = {})
    {
        ptyjob s;
        s.binary = probe_binary();
        s.env = {{probevar, "keys"}}; // unless env names another probe
        // Appended after the default, so for "nobreak" the list holds probevar twice and the later
        // pair has to win.
        s.env.insert(s.env.end(), env.begin(), env.end());
        s.cwd = scratchdir(
            "pty-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        s.rows = rows;
        s.cols = cols;
        ASSERT_TRUE(pty_start(p, s));
        // Waiting for "ready" means the terminal is already taken over before a test sends keys,
        // signals or a new size.
        ASSERT_TRUE(pty_waitfor(p, "ready", 10000)) << p.out;
    }
    // Runs even when an ASSERT leaves the test early, so the pseudo-terminal is closed in that
    // case too.
    void TearDown() override { pty_close(p); }
    // Needs all three flags on, while raw() needs all three off. A half-restored terminal
    // satisfies neither, so !raw() is no substitute for this.
    bool cooked()
    {
        termios t{};
        return pty_modes(p, &t) && (t.c_lflag & ICANON) && (t.c_lflag & ECHO) && (t.c_lflag & ISIG);
    }
    bool raw()
    {
        termios t{};
        return pty_modes(p, &t) && !(t.c_lflag & (ICANON | ECHO | ISIG));
    }
    // The terminal was given back after it was taken: main screen, cursor on.
    bool givenback() const
    {
        size_t in = p.out.find(altscreen), out = p.out.rfind(mainscreen);
        // Compares the first switch to the alternate screen with the last switch back. The search
        // for cursor-on starts 12 bytes before that last switch, so the 6-byte sequence counts
        // whether it comes just ahead of the switch or after it.
        return in != std::string::npos && out != std::string::npos && out > in &&
               p.out.find("\x1b[?25h", out - 12) != std::string::npos;
    }
};

TEST_F(ptyfixture, RunsRawOnTheAlternateScreenAndGivesItBackAtExit)
{
    start();
    EXPECT_TRUE(raw());
    EXPECT_NE(p.out.find(altscreen), std::string::npos);
    size_t mark = p.out.size();
    ASSERT_TRUE(pty_send(p, "a"));
    EXPECT_TRUE(pty_waitfor(p, "key=97", 5000, mark)) << p.out.substr(mark);
    ASSERT_TRUE(pty_send(p, "q"));
    ASSERT_TRUE(pty_wait(p, 5000));
    EXPECT_EQ(pty_exitcode(p), 3);
    EXPECT_TRUE(cooked());
    EXPECT_TRUE(givenback());
}

TEST_F(ptyfixture, FatalSignalsGiveTheTerminalBackThenEndTheProgram)
{
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) {
        start();
        kill(p.pid, sig);
        ASSERT_TRUE(pty_wait(p, 5000)) << sig;
        // The signal number is added to 128, as shells report it: SIGTERM, 15, gives 143.
        EXPECT_EQ(pty_exitcode(p), 128 + sig) << sig;
        EXPECT_TRUE(cooked()) << sig;
        EXPECT_TRUE(givenback()) << sig;
        pty_close(p);
        // Each round needs an empty p.out; "ready" and the screen switches of the previous signal
        // would otherwise satisfy the next round's checks.
        p = ptyrun{};
    }
}

TEST_F(ptyfixture, TypedCtrlCIsAKeyAndSigintRunsTheBreakHandler)
{
    start();
    size_t mark = p.out.size();
    // With ISIG off the terminal makes no signal of byte 3, so it is read as key 3 and the break
    // count stays 0.
    ASSERT_TRUE(pty_send(p, "\x03"));
    EXPECT_TRUE(pty_waitfor(p, "key=3,breaks=0", 5000, mark)) << p.out.substr(mark);
    kill(p.pid, SIGINT);
    mark = p.out.size();
    // The handler prints nothing itself; its count shows only in the line for the next key, here x
    // with code 120.
    ASSERT_TRUE(pty_send(p, "x"));
    EXPECT_TRUE(pty_waitfor(p, "key=120,breaks=1", 5000, mark)) << p.out.substr(mark);
    EXPECT_FALSE(p.exited);
}

TEST_F(ptyfixture, SigintBeforeAnyBreakHandlerEndsTheProgramCleanly)
{
    start(25, 80, {{probevar, "nobreak"}});
    kill(p.pid, SIGINT);
    ASSERT_TRUE(pty_wait(p, 5000));
    EXPECT_EQ(pty_exitcode(p), 128 + SIGINT);
    EXPECT_TRUE(cooked());
    EXPECT_TRUE(givenback());
}

TEST_F(ptyfixture, ExtendedKeysArriveAsZeroThenTheScanCode)
{
    start();
    size_t mark = p.out.size();
    ASSERT_TRUE(pty_send(p, "\x1bOR")); // F3
    // Waits for the second of the two codes, 61, so the line for the leading 0 is already in p.out
    // and a plain find is enough below.
    EXPECT_TRUE(pty_waitfor(p, "key=61", 5000, mark)) << p.out.substr(mark);
    EXPECT_NE(p.out.find("key=0", mark), std::string::npos);
}

TEST_F(ptyfixture, AResizeRedrawsTheWholeScreen)
{
    start();
    // Takes in what is left of the first painting, so that it can't be mistaken for the redraw
    // after the resize.
    pty_drain(p, 100);
    size_t mark = p.out.size();
    pty_resize(p, 30, 100);
    ASSERT_TRUE(pty_waitfor(p, "\x1b[2J", 5000, mark));
    EXPECT_TRUE(pty_waitfor(p, "ready", 5000, mark)); // the old text drawn again
}

TEST_F(ptyfixture, ASmallWindowShowsTheTopLeftAndANotice)
{
    start(20, 60);
    EXPECT_TRUE(pty_waitfor(p, "at least 80 x 25", 5000));
    size_t mark = p.out.size();
    pty_resize(p, 25, 80);
    EXPECT_TRUE(pty_waitfor(p, "ready", 5000, mark));
    // Collects the rest of the repaint first; the check that the notice is absent would mean
    // little while output is still arriving.
    pty_drain(p, 100);
    EXPECT_EQ(p.out.find("at least 80 x 25", mark), std::string::npos);
}

TEST_F(ptyfixture, TheShellGetsACookedTerminalAndTheProgramItsScreenBack)
{
    start(25, 80, {{"COMSPEC", "/bin/sh"}, {"PS1", "$ "}});
    size_t mark = p.out.size();
    ASSERT_TRUE(pty_send(p, "s"));
    ASSERT_TRUE(pty_waitfor(p, mainscreen, 5000, mark));
    // What the program showed last stays in view above the shell's prompt.
    size_t main = p.out.find(mainscreen, mark);
    EXPECT_TRUE(pty_waitfor(p, "ready\r", 5000, main));
    // The terminal echoes the typed line with $((6*7)) in it, so "shell-42" can only come from a
    // shell that worked out the sum.
    ASSERT_TRUE(pty_send(p, "echo shell-$((6*7))\n"));
    ASSERT_TRUE(pty_waitfor(p, "shell-42", 5000, mark));
    EXPECT_TRUE(cooked());
    mark = p.out.size();
    ASSERT_TRUE(pty_send(p, "exit\n"));
    ASSERT_TRUE(pty_waitfor(p, "shell=0", 5000, mark)) << p.out.substr(mark);
    // The probe prints "shell=0" only after dos_shell has returned, so the switch back to the
    // alternate screen must already be in the output.
    EXPECT_NE(p.out.find(altscreen, mark), std::string::npos);
    EXPECT_TRUE(raw());
}

TEST_F(ptyfixture, AShellThatCannotStartReportsFailureAndKeepsTheScreen)
{
    start(25, 80, {{"COMSPEC", "/nonexistent/command.com"}});
    size_t mark = p.out.size();
    ASSERT_TRUE(pty_send(p, "s"));
    EXPECT_TRUE(pty_waitfor(p, "shell=1", 5000, mark)) << p.out.substr(mark);
    EXPECT_TRUE(raw());
}

TEST_F(ptyfixture, TheTitleIsSetWithoutControlCharacters)
{
    start();
    size_t mark = p.out.size();
    ASSERT_TRUE(pty_send(p, "t"));
    ASSERT_TRUE(pty_waitfor(p, "titled", 5000, mark));
    // The BEL inside the title must come out as '?', because a BEL ends the title sequence and
    // would cut it short; the one at the end is the real terminator.
    EXPECT_NE(p.out.find("\x1b]2;A: disk1.img?\x07", mark), std::string::npos);
}

TEST_F(ptyfixture, AStopGivesTheTerminalBackAndContinuingTakesItAgain)
{
    start();
    size_t mark = p.out.size();
    // Sets a title first, so that there is one to put back after SIGCONT.
    ASSERT_TRUE(pty_send(p, "t"));
    ASSERT_TRUE(pty_waitfor(p, "titled", 5000, mark));
    mark = p.out.size();
    kill(p.pid, SIGTSTP);
    ASSERT_TRUE(pty_waitfor(p, mainscreen, 5000, mark));
    EXPECT_TRUE(pty_waitfor(p, "\x1b[23;0t", 5000, mark)); // the user's title back
    int st = 0;
    // WUNTRACED makes waitpid return for a stopped child. The child isn't reaped by this, so its
    // pid stays valid for SIGCONT and the final wait.
    ASSERT_EQ(waitpid(p.pid, &st, WUNTRACED), p.pid);
    EXPECT_TRUE(WIFSTOPPED(st));
    EXPECT_TRUE(cooked());
    mark = p.out.size();
    kill(p.pid, SIGCONT);
    ASSERT_TRUE(pty_waitfor(p, altscreen, 5000, mark));
    EXPECT_TRUE(pty_waitfor(p, "ready", 5000, mark)); // drawn again in full
    EXPECT_NE(p.out.find("\x1b]2;A: disk1.img?\x07", mark), std::string::npos);
    EXPECT_TRUE(raw());
    ASSERT_TRUE(pty_send(p, "q"));
    ASSERT_TRUE(pty_wait(p, 5000));
    EXPECT_EQ(pty_exitcode(p), 3);
}

TEST(Term, NoTerminalOnStandardInputIsRefusedAndNothingChanges)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDONLY);
        dup2(null, 0);
        dup2(fds[1], 1); // anything written to the terminal would land here
        int r = pc_initterm();
        // _exit skips the exit handlers and stdio buffers copied from the test process, whose
        // output would otherwise end up in the pipe.
        _exit(r);
    }
    // The read below sees end of file only when no write end is open; with this one left open it
    // would wait forever.
    close(fds[1]);
    char buf[64];
    ssize_t n = read(fds[0], buf, sizeof buf);
    close(fds[0]);
    int st = 0;
    ASSERT_EQ(waitpid(pid, &st, 0), pid);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 1);
    EXPECT_EQ(n, 0);
}

} // namespace
