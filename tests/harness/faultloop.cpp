// Fault-injection loops: the heap's failure count armed in each run's child,
// the child telling the parent through a pipe whether the failure was hit,
// and the loop over N until a run passes without it.
#include "tests/harness/faultloop.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/sys/heap.h"

namespace
{

// Names "N:PERSIST:FD" in a re-executed session child.
constexpr const char *faultvar = "ZORV_FAULTLOOP";

struct childfault {
    long n = 0;
    bool persist = false;
    int fd = -1; // where the first injected failure is reported
    bool told = false;
};
childfault armed;

void report()
{
    if (armed.told || armed.fd < 0) return;
    armed.told = true;
    ssize_t w = write(armed.fd, "!", 1);
    (void)w;
}

void arm(long n, bool persist, int fd)
{
    armed = {n, persist, fd, false};
    heap_setfaulthook(report);
    heap_failat(n, persist);
}

// A re-executed session child finds its N before main runs, so the count
// covers the whole program.
const bool fromenv = [] {
    const char *v = getenv(faultvar);
    if (!v) return false;
    long n = 0;
    int persist = 0, fd = -1;
    if (sscanf(v, "%ld:%d:%d", &n, &persist, &fd) != 3) return false;
    unsetenv(faultvar);
    fcntl(fd, F_SETFD, FD_CLOEXEC); // not for the program's own children
    arm(n, persist != 0, fd);
    return true;
}();

// Whether the run's child wrote its report into the pipe.
bool washit(int fd)
{
    char c;
    return read(fd, &c, 1) == 1;
}

using runner = std::function<screenshot(long n, int fd)>;

faultresult loop(const runner &run, const faultopts &o)
{
    faultresult r;
    for (long n = 1; n <= o.maxruns; n++) {
        int p[2];
        if (pipe2(p, O_NONBLOCK) != 0) break;
        fcntl(p[0], F_SETFD, FD_CLOEXEC);
        faultrun fr;
        fr.n = n;
        if (o.before) o.before(n);
        fr.shot = run(n, p[1]);
        close(p[1]);
        fr.hit = washit(p[0]);
        close(p[0]);
        if (o.after) o.after(fr);
        r.runs.push_back(std::move(fr));
        if (!r.runs.back().hit) {
            r.completed = true;
            break;
        }
    }
    return r;
}

} // namespace

void fault_arm()
{
    if (armed.n > 0) arm(armed.n, armed.persist, armed.fd);
}

faultresult faultloop(const session &s, faultopts o)
{
    return loop(
        [&](long n, int fd) {
            session t = s;
            std::string v =
                std::to_string(n) + ":" + (o.persist ? "1" : "0") + ":" + std::to_string(fd);
            t.env.emplace_back(faultvar, v);
            return run_session(t);
        },
        o);
}

faultresult faultloop(const session &s, const std::function<void()> &fn, faultopts o)
{
    return loop(
        [&](long n, int fd) {
            return run_child(s, [&] {
                arm(n, o.persist, fd);
                fn();
            });
        },
        o);
}

long faultresult::firstseen(const std::string &s) const
{
    for (const faultrun &f : runs)
        if (f.shot.seen(s)) return f.n;
    return 0;
}

std::vector<long> faultresult::seenin(const std::string &s) const
{
    std::vector<long> out;
    for (const faultrun &f : runs)
        if (f.shot.seen(s)) out.push_back(f.n);
    return out;
}

std::string faultresult::trouble() const
{
    for (const faultrun &f : runs) {
        std::string at = "allocation " + std::to_string(f.n) + " failing: ";
        if (f.shot.signal > 0) return at + "died of signal " + std::to_string(f.shot.signal);
        if (f.shot.signal < 0) return at + "ended without a final screen";
        if (f.shot.timed_out) return at + "timed out\n" + f.shot.all();
    }
    if (runs.empty()) return "no run";
    return "";
}
