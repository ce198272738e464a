// Signals that end the program, on a pseudo-terminal: the terminal is given
// back and the open temporary file of a safe replacement is removed before
// the signal ends the process; SIGXFSZ is ignored.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "platform/dos/conio.h"
#include "platform/dos/dosfile.h"
#include "platform/sys/pc.h"
#include "tests/harness/probe.h"
#include "tests/harness/pty.h"
#include "tests/harness/session.h"

namespace
{

// Takes the terminal, opens a replacement of DB.DIR and waits for keys.
int tempprobe()
{
    // The early returns, 2 and 4, differ from the 3 of a normal end by q, so the exit code tells
    // which way the probe went.
    if (pc_initterm() != 0) return 2;
    FILE *fp = dos_fcreatetemp("DB.DIR");
    if (!fp) return 4;
    fputs("partial", fp);
    fflush(fp);
    // Printed only once the terminal is taken and the temporary file is open, so a signal sent
    // after "ready" finds both to clean up.
    fputs("ready\n", dos_stdout());
    for (;;)
        if (dos_conin() == 'q') pc_exit(3);
}
// The name has to match the value startprobe puts in probevar.
probe temps("temps", tempprobe);

int tempfiles(const std::string &dir)
{
    std::string out = dir + "/count.txt";
    std::string cmd = "ls -A '" + dir + "' | grep -c '^.zorvtmp-' > '" + out + "'";
    // grep exits with 1 when it counts 0 lines, so a nonzero status is no failure here; only -1
    // from system is. A failed count gives -1, which cannot pass for "none left".
    if (system(cmd.c_str()) < 0) return -1;
    FILE *f = fopen(out.c_str(), "r");
    int n = -1;
    if (f && fscanf(f, "%d", &n) != 1) n = -1;
    if (f) fclose(f);
    return n;
}

ptyrun startprobe(const std::string &dir)
{
    ptyrun p;
    ptyjob s;
    s.binary = probe_binary();
    s.env = {{probevar, "temps"}};
    s.cwd = dir;
    EXPECT_TRUE(pty_start(p, s));
    EXPECT_TRUE(pty_waitfor(p, "ready", 10000)) << p.out;
    return p;
}

bool cooked(const ptyrun &p)
{
    termios t{};
    return pty_modes(p, &t) && (t.c_lflag & ICANON) && (t.c_lflag & ECHO) && (t.c_lflag & ISIG);
}

} // namespace

TEST(signals, each_ending_signal_gives_the_terminal_back_and_removes_the_temporary_file)
{
    const int sigs[] = {SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                        SIGSYS,  SIGTRAP, SIGPWR,  SIGIO,   SIGPIPE, SIGXCPU, SIGRTMIN,  SIGRTMAX};
    for (int sig : sigs) {
        SCOPED_TRACE(sig);
        std::string dir = scratchdir("signals-" + std::to_string(sig));
        ptyrun p = startprobe(dir);
        // Seeing the file before the signal is what makes the count of 0 afterwards proof of its
        // removal.
        ASSERT_EQ(tempfiles(dir), 1);
        kill(p.pid, sig);
        ASSERT_TRUE(pty_wait(p, 5000));
        // The expected code follows the shell's convention: SIGTERM, 15, gives 143.
        EXPECT_EQ(pty_exitcode(p), 128 + sig);
        EXPECT_TRUE(cooked(p));
        EXPECT_NE(p.out.rfind("\x1b[?1049l"), std::string::npos);
        EXPECT_EQ(tempfiles(dir), 0);
        pty_close(p);
    }
}

TEST(signals, the_file_size_signal_is_ignored)
{
    std::string dir = scratchdir("signals-xfsz");
    ptyrun p = startprobe(dir);
    kill(p.pid, SIGXFSZ);
    // Exit code 3 comes only from the probe reading q, so it shows that the program was still
    // running and taking keys after the signal.
    ASSERT_TRUE(pty_send(p, "q"));
    ASSERT_TRUE(pty_wait(p, 5000));
    EXPECT_EQ(pty_exitcode(p), 3);
    EXPECT_TRUE(cooked(p));
    pty_close(p);
}
