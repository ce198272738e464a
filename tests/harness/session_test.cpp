// The session harness itself: children that write and read keys, the script's
// type-ahead and breaks, the environment, the watchdog, fresh globals.
#include "tests/harness/session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/dos/conio.h"
#include "platform/sys/env.h"
#include "platform/sys/pc.h"
#include "platform/video/video.h"
#include "tests/harness/keynames.h"

namespace
{

// Echoes every key read until Esc: printable keys as themselves, extended
// keys as <scan in hex>.
void echoloop()
{
    for (;;) {
        // An extended key takes two reads: the first gives 0, the second the scan code. F3
        // therefore prints as <3D> and Alt-Q as <10>. Ctrl-C arrives as 3, and 3 + '@' is 'C', so
        // it prints as ^C.
        int k = dos_conin();
        // Leaving through pc_exit gives a status of its own; a plain return from the loop would
        // end the run with 0.
        if (k == 27) pc_exit(7);
        char buf[16];
        if (k == 0)
            snprintf(buf, sizeof buf, "<%02X>", dos_conin());
        else if (k < 32)
            snprintf(buf, sizeof buf, "^%c", k + '@');
        else
            snprintf(buf, sizeof buf, "%c", k);
        dos_strout(buf);
        dos_strout("$");
    }
}

TEST(Session, KeysReachTheProgramAndTheExitStatusComesBack)
{
    session s;
    s.keys = {"ab", "F3", "Ctrl-C", "Alt-Q", "Esc"};
    screenshot r = run_child(s, echoloop);
    EXPECT_EQ(r.status, 7);
    EXPECT_FALSE(r.script_ended);
    EXPECT_EQ(r.row(0), "ab<3D>^C<10>");
    EXPECT_EQ(r.currow, 0);
    // "ab" takes 2 columns, <3D> 4, ^C 2 and <10> 4, so the cursor rests at column 12, just past
    // the text.
    EXPECT_EQ(r.curcol, 12);
    EXPECT_EQ(r.rows, 25);
    // Fatal on a mismatch, because r.attr[0] below is indexed without a check of its own.
    ASSERT_EQ(r.text.size(), 25u);
    EXPECT_EQ(r.attr[0][0], 0x07);
}

TEST(Session, RunningOutOfKeysEndsTheRunWithTheScreenAndAFramePerRead)
{
    session s;
    s.keys = {"x", "y"};
    screenshot r = run_child(s, echoloop);
    EXPECT_TRUE(r.script_ended);
    // No Esc in the script, so echoloop never gets to its pc_exit(7) and there is no status of the
    // program's own to report.
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.row(0), "xy");
    ASSERT_EQ(r.frames.size(), 3u); // before x, before y, at the read that found nothing
    // 25 blank rows, trimmed and joined, leave just the 24 newlines between them.
    EXPECT_EQ(r.frames[0], std::string(24, '\n'));
    // The second frame is taken as the program asks for y, when x is already echoed.
    EXPECT_EQ(r.frames[1].substr(0, 2), "x\n");
    EXPECT_TRUE(r.seen("xy"));
    EXPECT_FALSE(r.seen("yx"));
}

TEST(Session, KeysAreHandedOverOnlyAtBlockingReads)
{
    session s;
    s.keys = {"a", "b"};
    screenshot r = run_child(s, [] {
        // Nothing is waiting until the program blocks: the poll and the
        // flush must not eat the script.
        result_put("before", dos_kbhit());
        dos_kbflush();
        result_put("k1", dos_conin());
        // Still 0 although b is next in the script: it is handed over only when the following
        // dos_conin blocks.
        result_put("after", dos_kbhit());
        result_put("k2", dos_conin());
        pc_exit(0);
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.value<int>("before"), 0);
    EXPECT_EQ(r.value<int>("k1"), 'a');
    EXPECT_EQ(r.value<int>("after"), 0);
    EXPECT_EQ(r.value<int>("k2"), 'b');
}

TEST(Session, TypeAheadIsQueuedAtOnceSoPollsAndFlushesSeeIt)
{
    session s;
    // The first read returns a, and x and y are waiting by the time it is done. The poll sees
    // them, the second read takes x, and the flush drops y. b is not type-ahead, so it survives
    // the flush and answers the third read.
    s.keys = {"a", "ahead:xy", "b"};
    screenshot r = run_child(s, [] {
        result_put("k1", dos_conin());
        result_put("waiting", dos_kbhit());
        result_put("k2", dos_conin()); // from the type-ahead
        dos_kbflush();                 // throws the y away
        result_put("k3", dos_conin());
        pc_exit(0);
    });
    EXPECT_EQ(r.value<int>("k1"), 'a');
    EXPECT_EQ(r.value<int>("waiting"), 1);
    EXPECT_EQ(r.value<int>("k2"), 'x');
    EXPECT_EQ(r.value<int>("k3"), 'b');
}

// Counted in the forked child's own copy; the test process still has 0 here afterwards, so the
// count has to travel back through result_put.
int breaks = 0;
void countbreak()
{
    breaks++;
}

TEST(Session, BreakIsNoticedByTheNextDosCall)
{
    session s;
    s.keys = {"a", "break", "b"};
    screenshot r = run_child(s, [] {
        dos_setbreak(countbreak);
        result_put("k1", dos_conin());
        // Reading the variable is no DOS call, so the pending break has not reached countbreak
        // yet.
        result_put("before", breaks);
        result_put("waiting", dos_kbhit()); // notices the break and takes it away
        result_put("after", breaks);
        result_put("k2", dos_conin());
        pc_exit(0);
    });
    EXPECT_EQ(r.value<int>("k1"), 'a');
    EXPECT_EQ(r.value<int>("before"), 0);
    // The poll uses up the break without reporting it as a key, and b is not handed over until the
    // next blocking read.
    EXPECT_EQ(r.value<int>("waiting"), 0);
    EXPECT_EQ(r.value<int>("after"), 1);
    EXPECT_EQ(r.value<int>("k2"), 'b');
}

TEST(Session, EnvironmentIsPinnedAndTheSessionsOwnWins)
{
    // Set in the test process, where a child would inherit it; the "(unset)" expected for it below
    // shows that stray ZORV* variables are removed.
    setenv("ZORVPRN", "/nonexistent-printer", 1);
    session s;
    // An empty value unsets the variable, so ZORVCLOCK loses even its pinned default.
    s.env = {{"ZORVDIR", "X.DIR"}, {"ZORVCLOCK", ""}, {"COMSPEC", "/bin/sh"}};
    // Static, so the lambda can use it without a capture. The entries of want below follow the
    // same order.
    static const char *const names[] = {"TERM",  "ZORVCLOCK", "ZORVDIR",  "COMSPEC",
                                        "SHELL", "ZORVPRN",   "ZORVHEAP", "ZORVCNF"};
    screenshot r = run_child(s, [] {
        for (const char *n : names) {
            const char *v = dos_getenv(n);
            // result_put turns a null pointer into empty text, so an unset variable is given a
            // visible marker to tell it from an empty one.
            result_put(n, v ? v : "(unset)");
        }
        pc_exit(0);
    });
    // Undone in the test process so that later tests do not inherit it.
    unsetenv("ZORVPRN");
    const char *const want[] = {"xterm",   "(unset)", "X.DIR",   "/bin/sh",
                                "(unset)", "(unset)", "(unset)", "(unset)"};
    for (size_t i = 0; i < std::size(names); i++)
        EXPECT_EQ(r.value<std::string>(names[i]), want[i]) << names[i];
}

TEST(Session, DefaultFolderIsAFreshScratchFolderUnderBuild)
{
    session s;
    screenshot r = run_child(s, [] {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) result_put("cwd", cwd);
        // Dropped in the first run's folder; the second run, started from the same session, must
        // not find it.
        FILE *f = fopen("left-behind", "w");
        if (f) fclose(f);
        pc_exit(0);
    });
    std::string cwd = r.value<std::string>("cwd");
    // rfind with position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(cwd.rfind(std::string(ZORV_BUILD_DIR) + "/test-tmp/", 0), 0u) << cwd;
    screenshot again = run_child(s, [] {
        result_put("leftover", access("left-behind", F_OK) == 0);
        pc_exit(0);
    });
    EXPECT_EQ(again.value<int>("leftover"), 0);
}

TEST(Session, WatchdogEndsARunThatStopsReadingKeys)
{
    session s;
    // The alarm is armed when the child starts and again at each key read. This child never reads
    // a key, so it fires after one second.
    s.timeout_s = 1;
    screenshot r = run_child(s, [] {
        dos_strout("spinning$");
        for (;;)
            pause();
    });
    EXPECT_TRUE(r.timed_out);
    // The alarm handler sends the screen before it leaves, so a timed-out run still shows what was
    // printed.
    EXPECT_EQ(r.row(0), "spinning");
}

TEST(Session, ACrashIsReportedNotMistakenForAnExit)
{
    session s;
    // abort bypasses pc_exit, so the exit hook sends no status or final screen and status keeps
    // its initial -1.
    screenshot r = run_child(s, [] { abort(); });
    EXPECT_EQ(r.signal, SIGABRT);
    EXPECT_EQ(r.status, -1);
}

TEST(Session, TheProgramRunsWithFreshGlobals)
{
    // The child is the test binary started again: what this process did to
    // the emulated PC does not leak into it.
    video_setrows(43);
    session s;
    s.keys = {};
    screenshot r = run_session(s);
    // Put back before the checks, since later tests share this process's emulated PC.
    video_setrows(25);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.rows, 25);
    // With an empty script the run ends at its first key read, unless the program exits by itself
    // before that; both are accepted.
    EXPECT_TRUE(r.script_ended || r.status >= 0);
    EXPECT_TRUE(r.seen("ZORVELIN")) << r.all();
}

// A plain key's code is its character code; an extended key has its scan code in the high byte, so
// F3's neighbour F1 with scan 3B is 0x3B00. -1 marks a token that is no key name and would be
// typed as text.
struct keycase {
    const char *name;
    int code;
};

TEST(Session, KeyNamesGiveThePcKeyCodes)
{
    const keycase cases[] = {
        {"Enter", 13},        {"Esc", 27},         {"Bksp", 8},           {"Tab", 9},
        {"Space", 32},        {"Ctrl-Enter", 10},  {"F1", 0x3B00},        {"F10", 0x4400},
        {"F11", 0x8500},      {"F12", 0x8600},     {"Shift-F1", 0x5400},  {"Shift-F10", 0x5D00},
        {"Alt-F1", 0x6800},   {"Alt-F10", 0x7100}, {"Alt-A", 0x1E00},     {"Alt-Q", 0x1000},
        {"Alt-M", 0x3200},    {"Alt-Z", 0x2C00},   {"Alt-1", 0x7800},     {"Alt-9", 0x8000},
        {"Alt-0", 0x8100},    {"Ctrl-A", 1},       {"Ctrl-Z", 26},        {"Ctrl-F4", 0x6100},
        {"Home", 0x4700},     {"End", 0x4F00},     {"Up", 0x4800},        {"Down", 0x5000},
        {"Left", 0x4B00},     {"Right", 0x4D00},   {"PgUp", 0x4900},      {"PgDn", 0x5100},
        {"Ins", 0x5200},      {"Del", 0x5300},     {"Ctrl-Left", 0x7300}, {"Ctrl-Right", 0x7400},
        {"Ctrl-End", 0x7500}, {"F0", -1},          {"F13", -1},           {"Alt-", -1},
        {"hello", -1},
    };
    for (const keycase &c : cases)
        EXPECT_EQ(keyname_code(c.name), c.code) << c.name;
}

TEST(Session, ScriptTokensBecomeEntries)
{
    // Six entries come out: a and b at 0 and 1, Enter at 2, the break at 3, y and z at 4 and 5.
    // The ahead: prefix applies to each character of its text.
    std::vector<hlkey> k = keyscript({"ab", "ahead:Enter", "break", "ahead:yz"});
    ASSERT_EQ(k.size(), 6u);
    EXPECT_EQ(k[0].code, 'a');
    EXPECT_EQ(k[0].how, hl_atread);
    EXPECT_EQ(k[2].code, 13);
    EXPECT_EQ(k[2].how, hl_ahead);
    EXPECT_EQ(k[3].how, hl_break);
    EXPECT_EQ(k[5].code, 'z');
    EXPECT_EQ(k[5].how, hl_ahead);
}

} // namespace
