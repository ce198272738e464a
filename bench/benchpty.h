// Shared by the benchmarks that run a built program: starting it on a
// pseudo-terminal with its own environment, typing, reading what it sends,
// resizing the window, and the min / median / max of repeated figures.
#pragma once
#include <poll.h>
#include <pty.h>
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
// variable replaced by env ("" unsets).
inline bool pty_spawn(benchpty &p, const std::vector<std::string> &argv,
                      const std::vector<std::pair<std::string, std::string>> &env,
                      const std::string &cwd, int rows, int cols)
{
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    p.out.clear();
    p.pid = forkpty(&p.fd, nullptr, nullptr, &ws);
    if (p.pid < 0) return false;
    if (p.pid == 0) {
        std::vector<std::string> drop;
        for (char **e = environ; *e; e++)
            if (strncmp(*e, "ZORV", 4) == 0) drop.emplace_back(*e, strcspn(*e, "="));
        for (const std::string &n : drop)
            unsetenv(n.c_str());
        unsetenv("COMSPEC");
        unsetenv("SHELL");
        setenv("TERM", "xterm", 1);
        for (const auto &[name, value] : env)
            value.empty() ? unsetenv(name.c_str()) : setenv(name.c_str(), value.c_str(), 1);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        std::vector<char *> args;
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    return true;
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

// Sleeps until the wall clock stands 10 ms before the start of a second.
// The program waits at start-up until its clock's seconds change, which is
// anything up to a second; started here, that wait is a few milliseconds and
// the figure shows the program's own work. The wait is still in the figure.
inline void pty_beforesecond()
{
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    long ns = 990000000L - ts.tv_nsec;
    if (ns < 0) ns += 1000000000L;
    timespec d = {0, ns};
    nanosleep(&d, nullptr);
}

// One run of a program on a 25 x 80 pty: each key is typed as soon as the
// text before it has arrived (the program empties the keyboard before some
// questions, as DOS programs do), so the figure holds the pty's round trips
// too. Started 10 ms before a second begins (pty_beforesecond).
// Milliseconds from start to a zero exit status, -1 on failure (said on
// standard output); *sent, when given, gets everything the program sent.
inline double pty_program(const std::string &exe,
                          const std::vector<std::pair<std::string, std::string>> &env,
                          const std::string &wd,
                          const std::vector<std::pair<std::string, std::string>> &steps,
                          std::string *sent = nullptr)
{
    benchpty p;
    pty_beforesecond();
    auto t0 = std::chrono::steady_clock::now();
    if (!pty_spawn(p, {exe}, env, wd, 25, 80)) return -1;
    size_t from = 0;
    for (auto &[text, keys] : steps) {
        if (!pty_until(p, text, from)) {
            printf("no \"%s\" from the program; it sent last:\n%s\n", text.c_str(),
                   p.out.substr(p.out.size() > 600 ? p.out.size() - 600 : 0).c_str());
            pty_finish(p, 100);
            return -1;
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
        return -1;
    }
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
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
