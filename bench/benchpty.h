// Shared by the benchmarks that run a built program: starting it on a
// pseudo-terminal with its own environment, typing, reading what it sends,
// resizing the window, and the min / median / max of repeated figures.
#pragma once
#include <poll.h>
#include <fcntl.h>
#include <spawn.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

struct benchpty {
    pid_t pid = -1;
    int fd = -1;
    std::string out; // everything read so far
};

// The folder of the benchmark binary, where the program is built too.
inline std::string bindir()
{
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string d = n > 0 ? std::string(exe, size_t(n)) : "./x";
    return d.substr(0, d.rfind('/'));
}

// Starts argv[0] on a new pty of rows x cols in cwd, TERM and every ZORV*
// variable replaced by env ("" unsets). Spawned, not forked, as the anchors
// are: a fork of the benchmark would copy its memory's page tables first.
inline bool pty_spawn(benchpty &p, const std::vector<std::string> &argv,
                      const std::vector<std::pair<std::string, std::string>> &env,
                      const std::string &cwd, int rows, int cols)
{
    p.out.clear();
    p.fd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (p.fd < 0 || grantpt(p.fd) != 0 || unlockpt(p.fd) != 0) return false;
    const char *slave = ptsname(p.fd);
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(p.fd, TIOCSWINSZ, &ws);
    std::vector<std::string> vars;
    for (char **e = environ; *e; e++) {
        std::string v = *e, name = v.substr(0, v.find('='));
        bool replaced =
            name.rfind("ZORV", 0) == 0 || name == "COMSPEC" || name == "SHELL" || name == "TERM";
        for (const auto &kv : env)
            replaced = replaced || kv.first == name;
        if (!replaced) vars.push_back(v);
    }
    vars.push_back("TERM=xterm");
    for (const auto &[name, value] : env)
        if (!value.empty()) vars.push_back(name + "=" + value);
    std::vector<char *> args, envp;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    for (std::string &v : vars)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    // In a session of its own, the pty opened first is its controlling terminal.
    posix_spawnattr_t at;
    posix_spawnattr_init(&at);
    posix_spawnattr_setflags(&at, POSIX_SPAWN_SETSID);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
    posix_spawn_file_actions_addopen(&fa, 0, slave, O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&fa, 0, 1);
    posix_spawn_file_actions_adddup2(&fa, 0, 2);
    int rc = posix_spawn(&p.pid, args[0], &fa, &at, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&at);
    return rc == 0;
}

// Reads what arrives within ms; false when nothing came (or the pty closed).
inline bool pty_readsome(benchpty &p, int ms)
{
    pollfd pf{p.fd, POLLIN, 0};
    if (poll(&pf, 1, ms) <= 0) return false;
    char buf[65536];
    ssize_t n = read(p.fd, buf, sizeof buf);
    if (n <= 0) return false;
    p.out.append(buf, size_t(n));
    return true;
}

// Reads until text appears after from, or timeout_ms pass.
inline bool pty_until(benchpty &p, const std::string &text, size_t from = 0, int timeout_ms = 5000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (p.out.find(text, from) == std::string::npos) {
        if (std::chrono::steady_clock::now() > end) return false;
        pty_readsome(p, 50);
    }
    return true;
}

// Reads until nothing more comes for quiet_ms.
inline void pty_settle(benchpty &p, int quiet_ms)
{
    while (pty_readsome(p, quiet_ms)) {
    }
}

inline bool pty_type(benchpty &p, const std::string &keys)
{
    return write(p.fd, keys.data(), keys.size()) == ssize_t(keys.size());
}

inline void pty_setsize(benchpty &p, int rows, int cols)
{
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ioctl(p.fd, TIOCSWINSZ, &ws);
}

// Reads everything until the program ends; its exit status, -1 if killed.
inline int pty_finish(benchpty &p, int timeout_ms = 10000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    int status = 0;
    while (waitpid(p.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(p.pid, SIGKILL);
            waitpid(p.pid, &status, 0);
            status = -1;
            break;
        }
        pty_readsome(p, 5);
    }
    close(p.fd);
    p.fd = -1;
    return status == -1 ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct spread {
    double min, median, max;
};

inline spread spreadof(std::vector<double> v)
{
    if (v.empty()) return {0, 0, 0};
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

// A figure of ours beside an anchor's, in milliseconds, with the ratio of
// the medians under label ("ours/mdir").
inline void printanchored(const char *what, const spread &ours, const char *anchor,
                          const spread &theirs, const char *label)
{
    printf("%-34s ours %8.3f / %8.3f / %8.3f ms   %s %8.3f / %8.3f / %8.3f ms   %s = %.2f\n", what,
           ours.min, ours.median, ours.max, anchor, theirs.min, theirs.median, theirs.max, label,
           ours.median / theirs.median);
}

// One row of min, median and max under a table's heading.
inline void printrow(const char *what, const spread &s)
{
    printf("  %-34s %9.2f %9.2f %9.2f\n", what, s.min, s.median, s.max);
}

// Waits until the wall clock stands 10 ms before the start of a second.
// The program waits at start-up until its clock's seconds change, which is
// anything up to a second; started here, that wait is a few milliseconds.
// The last 30 ms are spun, not slept: a processor just woken from a long
// sleep starts a program slower than the warm one each anchor gets.
inline void pty_beforesecond()
{
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    long ns = 990000000L - ts.tv_nsec;
    if (ns < 0) ns += 1000000000L;
    auto at = std::chrono::steady_clock::now() + std::chrono::nanoseconds(ns);
    if (ns > 30000000L) {
        timespec d = {0, ns - 30000000L};
        nanosleep(&d, nullptr);
    }
    while (std::chrono::steady_clock::now() < at) {
    }
}

// Milliseconds from now to the start of the wall clock's next second.
inline double pty_tonextsecond()
{
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return double(1000000000L - ts.tv_nsec) / 1e6;
}

// One run's figures: milliseconds from start to a zero exit status, and
// how much of that was the start-up wait for the clock's next second.
struct ptyrun {
    double total = -1;
    double wait = 0;
    bool unclear = false; // the banner came too soon after a second began
};

// One run of a program on a 25 x 80 pty: each key is typed as soon as the
// text before it has arrived (the program empties the keyboard before some
// questions, as DOS programs do), so the figure holds the pty's round trips
// too. Started 10 ms before a second begins (pty_beforesecond). The program
// starts its wait right after sending its banner, so the wait is the time
// from the banner's arrival to the next second.
// total is -1 on failure (said on standard output); *sent, when given, gets
// everything the program sent.
inline ptyrun pty_programonce(const std::string &exe,
                              const std::vector<std::pair<std::string, std::string>> &env,
                              const std::string &wd,
                              const std::vector<std::pair<std::string, std::string>> &steps,
                              std::string *sent)
{
    benchpty p;
    ptyrun run;
    pty_beforesecond();
    auto t0 = std::chrono::steady_clock::now();
    if (!pty_spawn(p, {exe}, env, wd, 25, 80)) return run;
    if (pty_until(p, "disk indexing program")) {
        run.wait = pty_tonextsecond();
        run.unclear = run.wait > 950;
    }
    size_t from = 0;
    for (auto &[text, keys] : steps) {
        if (!pty_until(p, text, from)) {
            printf("no \"%s\" from the program; it sent last:\n%s\n", text.c_str(),
                   p.out.substr(p.out.size() > 600 ? p.out.size() - 600 : 0).c_str());
            pty_finish(p, 100);
            return run;
        }
        from = p.out.find(text, from) + 1;
        pty_type(p, keys);
    }
    int rc = pty_finish(p, 30000);
    auto t1 = std::chrono::steady_clock::now();
    if (sent) *sent = p.out;
    if (rc != 0) {
        printf("the program ended with status %d; it sent last:\n%s\n", rc,
               p.out.substr(p.out.size() > 600 ? p.out.size() - 600 : 0).c_str());
        return run;
    }
    run.total = std::chrono::duration<double, std::milli>(t1 - t0).count();
    return run;
}

// A banner read within 50 ms after a second began leaves the wait unknown:
// the program may have read its clock just before that second (and not
// waited) or just after it (and waited a whole second). Such a run is made
// again, up to five times.
inline ptyrun pty_program(const std::string &exe,
                          const std::vector<std::pair<std::string, std::string>> &env,
                          const std::string &wd,
                          const std::vector<std::pair<std::string, std::string>> &steps,
                          std::string *sent = nullptr)
{
    ptyrun run;
    for (int i = 0; i < 5; i++) {
        run = pty_programonce(exe, env, wd, steps, sent);
        if (run.total < 0 || !run.unclear) break;
    }
    return run;
}

// What a run's figures say beside each other: the whole run, then the run
// less its start-up wait, in two rows against the same anchor.
inline void pty_printwait()
{
    printf("  (each run started 10 ms before a second begins. The program waits at\n"
           "   start-up for its clock's next second, up to a second elsewhere; the\n"
           "   second row leaves out that wait, timed from the banner's arrival; a run\n"
           "   whose banner came within 50 ms after a second began is made again)\n");
}

// The program's start-up questions answered (no instructions, the default
// settings, not saved), up to its menu prompt.
inline std::vector<std::pair<std::string, std::string>> pty_startsteps()
{
    return {{"instructions (Y/N)?", "n"},
            {"hit any key", "\r"},
            {"configuration file?", "n"},
            {"save configuration", "n"}};
}

// Quick quit with unsaved disks: ^Q at the menu's prompt, then Y at
// "Return to DOS (Y/N)? N" (the cursor on the N).
inline std::vector<std::pair<std::string, std::string>> pty_quitsteps()
{
    return {{"\x1b[12;53H", "\x11"}, {"\x1b[17;22H", "Y"}};
}
