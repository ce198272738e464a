// Pseudo-terminal runs: openpty, a child that makes the pty its controlling
// terminal, output read with poll, and the exit status.
#include "tests/harness/pty.h"
#include "tests/harness/testenv.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

// Runs a binary on a pseudo-terminal and gathers its output in ptyrun::out. After pty_start, the
// waiting calls all read through readsome, and what they read stays in out, so a later search can
// pass an offset to skip older text. reap records the exit status that pty_exitcode turns into a
// number. pty_close comes last, since it kills a program that still runs and closes both ends of
// the terminal.
extern char **environ;

namespace
{

int64_t nowms()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Reads what is there within ms; false once the program's side is gone.
bool readsome(ptyrun &p, int ms)
{
    pollfd f{p.master, POLLIN, 0};
    int r = poll(&f, 1, ms);
    // A timeout or an interrupting signal is not the end of the program's side, so the caller may
    // try again.
    if (r <= 0) return r == 0 || errno == EINTR;
    char buf[4096];
    ssize_t n = read(p.master, buf, sizeof buf);
    if (n <= 0) return false;
    p.out.append(buf, static_cast<size_t>(n));
    return true;
}

// Once exited is set the pid is not waited for again, as the system may give it to another
// process.
void reap(ptyrun &p, bool block)
{
    if (p.exited || p.pid <= 0) return;
    int st = 0;
    pid_t r = waitpid(p.pid, &st, block ? 0 : WNOHANG);
    if (r == p.pid) {
        p.exited = true;
        p.status = st;
    }
}

} // namespace

bool pty_start(ptyrun &p, const ptyjob &s)
{
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(s.rows);
    ws.ws_col = static_cast<unsigned short>(s.cols);
    if (openpty(&p.master, &p.slave, nullptr, nullptr, &ws) != 0) return false;
    // The child still gets the terminal as descriptors 0 to 2, because dup2 does not copy the
    // close-on-exec flag.
    fcntl(p.master, F_SETFD, FD_CLOEXEC);
    fcntl(p.slave, F_SETFD, FD_CLOEXEC);
    p.pid = fork();
    if (p.pid < 0) return false;
    if (p.pid == 0) {
        // Only a session leader can take a controlling terminal, so setsid has to come before
        // TIOCSCTTY.
        setsid();
        ioctl(p.slave, TIOCSCTTY, 0);
        dup2(p.slave, 0);
        dup2(p.slave, 1);
        dup2(p.slave, 2);
        settestenv(s.env);
        if (!s.cwd.empty() && chdir(s.cwd.c_str()) != 0) _exit(126);
        std::vector<std::string> args = s.args;
        args.insert(args.begin(), s.binary);
        // Holds pointers into the strings of args, so args must be complete before this is filled.
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(s.binary.c_str(), argv.data());
        _exit(127);
    }
    return true;
}

bool pty_send(ptyrun &p, const std::string &bytes)
{
    return write(p.master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

bool pty_waitfor(ptyrun &p, const std::string &text, int timeout_ms, size_t from)
{
    int64_t end = nowms() + timeout_ms;
    for (;;) {
        if (p.out.find(text, from) != std::string::npos) return true;
        int left = static_cast<int>(end - nowms());
        if (left <= 0) return false;
        if (!readsome(p, left < 50 ? left : 50)) {
            reap(p, false);
            if (p.exited) return p.out.find(text, from) != std::string::npos;
        }
    }
}

void pty_drain(ptyrun &p, int ms)
{
    int64_t end = nowms() + ms;
    while (nowms() < end)
        if (!readsome(p, static_cast<int>(end - nowms()))) break;
}

bool pty_wait(ptyrun &p, int timeout_ms)
{
    int64_t end = nowms() + timeout_ms;
    while (!p.exited) {
        // Output is read during the wait because a program blocked on a full terminal buffer would
        // not exit.
        readsome(p, 20);
        reap(p, false);
        if (!p.exited && nowms() > end) {
            kill(p.pid, SIGKILL);
            reap(p, true);
            return false;
        }
    }
    // Collects output still buffered after the exit. readsome is also true when nothing is
    // waiting, so the poll inside ends the loop, and the size limit of 64 MiB ends it if another
    // process keeps writing.
    while (readsome(p, 0) && p.out.size() < (64u << 20)) {
        pollfd f{p.master, POLLIN, 0};
        if (poll(&f, 1, 0) <= 0) break;
    }
    return true;
}

bool pty_modes(const ptyrun &p, termios *t)
{
    return tcgetattr(p.slave, t) == 0;
}

void pty_resize(ptyrun &p, int rows, int cols)
{
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(p.master, TIOCSWINSZ, &ws);
}

void pty_close(ptyrun &p)
{
    // A pid of -1 must not reach kill, where it means every process the caller may signal.
    if (p.pid > 0 && !p.exited) {
        kill(p.pid, SIGKILL);
        reap(p, true);
    }
    if (p.master >= 0) close(p.master);
    if (p.slave >= 0) close(p.slave);
    p.master = p.slave = -1;
}

int pty_exitcode(const ptyrun &p)
{
    if (!p.exited) return -1;
    if (WIFEXITED(p.status)) return WEXITSTATUS(p.status);
    // A program killed by SIGKILL (9) gives 137.
    if (WIFSIGNALED(p.status)) return 128 + WTERMSIG(p.status);
    return -1;
}
