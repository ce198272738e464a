// The child side of a session run: the headless console with the script, the
// hooks that send frames, values and the final screen to the parent, the
// leak check before leaving, the watchdog.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "main/program.h"
#include "platform/dos/dosstream.h"
#include "platform/term/headless.h"
#include "platform/sys/pc.h"
#include "tests/harness/session.h"
#include "tests/harness/sessionpriv.h"
#include "tests/harness/wire.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZORV_LEAKCHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORV_LEAKCHECK 1
#endif
#endif
#ifdef ZORV_LEAKCHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace
{

struct childstate {
    int fd = -1;      // result pipe
    int timeout = 30; // watchdog seconds, re-armed at every key read
    uint8_t msg[wire_maxmsg];
};
childstate child;

void put32(uint8_t *p, uint32_t v)
{
    memcpy(p, &v, 4);
}

void sendall(const uint8_t *p, size_t n)
{
    while (n > 0) {
        ssize_t w = write(child.fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        p += w;
        n -= static_cast<size_t>(w);
    }
}

const uint16_t *screencells()
{
    return hl_cells(hl_visible());
}

// LeakSanitizer's look at the child before it leaves through _exit (which
// skips the check at exit): true when it reported memory nobody frees.
bool leaked()
{
#ifdef ZORV_LEAKCHECK
    return __lsan_do_recoverable_leak_check() != 0;
#else
    return false;
#endif
}

void sendleak()
{
    uint8_t m[5] = {wire_leak, 0, 0, 0, 0};
    sendall(m, sizeof m);
}

bool sendvalue(const std::string &name, uint8_t type, const void *p, size_t n)
{
    if (child.fd < 0 || name.size() > 0xFFFF) return false;
    std::string m(1, static_cast<char>(wire_value));
    uint32_t len = static_cast<uint32_t>(1 + 2 + name.size() + n);
    m.append(reinterpret_cast<const char *>(&len), 4);
    m += static_cast<char>(type);
    uint16_t nl = static_cast<uint16_t>(name.size());
    m.append(reinterpret_cast<const char *>(&nl), 2);
    m += name;
    m.append(static_cast<const char *>(p), n);
    sendall(reinterpret_cast<const uint8_t *>(m.data()), m.size());
    return true;
}

void sendframe()
{
    int rows = video_rows();
    const uint16_t *c = screencells();
    uint8_t *p = child.msg;
    p[0] = wire_frame;
    uint32_t len = 1 + uint32_t(rows * ncols);
    put32(p + 1, len);
    p[5] = static_cast<uint8_t>(rows);
    for (int i = 0; i < rows * ncols; i++)
        p[6 + i] = static_cast<uint8_t>(c[i] & 0xFF);
    sendall(p, 5 + len);
}

// Also runs inside the watchdog's signal handler: write() and plain memory only.
void sendend(int status, uint8_t flags)
{
    int rows = video_rows();
    const uint16_t *c = screencells();
    uint8_t *p = child.msg;
    p[0] = wire_end;
    uint32_t len = 4 + 1 + 1 + 2 + uint32_t(rows * ncols * 2);
    put32(p + 1, len);
    int32_t st = status;
    memcpy(p + 5, &st, 4);
    p[9] = flags;
    p[10] = static_cast<uint8_t>(rows);
    uint16_t cur = static_cast<uint16_t>(hl_cursor(hl_visible()));
    memcpy(p + 11, &cur, 2);
    memcpy(p + 13, c, size_t(rows * ncols * 2));
    sendall(p, 5 + len);
}

// As DOS does when a program ends: every file it left open is closed (and
// its buffer written), so an open file is not taken for a leak.
void closestreams()
{
    dos_closeall();
    fflush(nullptr);
}

void onexit(int status)
{
    sendend(status, hl_scriptended() ? wire_scriptended : 0);
    closestreams();
    if (leaked()) sendleak();
    _exit(0);
}

void onframe()
{
    alarm(static_cast<unsigned>(child.timeout));
    sendframe();
}

void onalarm(int)
{
    sendend(-1, wire_timedout);
    _exit(0);
}

// Reads the whole plan the parent wrote into fd.
std::string readall(int fd)
{
    std::string s;
    char buf[4096];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        s.append(buf, static_cast<size_t>(n));
    }
    return s;
}

[[noreturn]] void startprogram(const runplan &plan)
{
    std::vector<std::string> args = plan.args;
    args.insert(args.begin(), "zorvelin");
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    zmain(static_cast<int>(args.size()), argv.data());
}

} // namespace

bool result_putint(const std::string &name, int64_t v)
{
    return sendvalue(name, wire_int, &v, sizeof v);
}

bool result_put(const std::string &name, const std::string &text)
{
    return sendvalue(name, wire_text, text.data(), text.size());
}

bool result_put(const std::string &name, const char *text)
{
    return result_put(name, std::string(text ? text : ""));
}

bool result_putbytes(const std::string &name, const void *p, size_t n)
{
    return sendvalue(name, wire_bytes, p, n);
}

void child_begin(int resultfd, int timeout, const std::vector<hlkey> &script)
{
    child.fd = resultfd;
    child.timeout = timeout;
    signal(SIGPIPE, SIG_DFL);
    signal(SIGALRM, onalarm);
    pc_initheadless(script);
    pc_setexithook(onexit);
    hl_setframehook(onframe);
    alarm(static_cast<unsigned>(timeout));
}

bool harness_child(int, char **)
{
    const char *v = getenv(childvar);
    if (!v) return false;
    int planfd = -1, resultfd = -1;
    if (sscanf(v, "%d:%d", &planfd, &resultfd) != 2) _exit(127);
    unsetenv(childvar);
    runplan plan;
    if (!plan_decode(readall(planfd), &plan)) _exit(127);
    close(planfd);
    fcntl(resultfd, F_SETFD, FD_CLOEXEC);
    child_begin(resultfd, plan.timeout, plan.script);
    startprogram(plan);
}
