// The program's side of the decoder process: started on first use, ended
// with the program, restarted after it died; every answer is checked and
// bounded, and a request that takes too long ends the process.
#include "platform/sandbox/sandbox.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/drives/drvsrc.h"
#include "platform/drives/secplan.h"
#include "platform/sandbox/sbchild.h"
#include "platform/sandbox/sbopen.h"
#include "platform/sandbox/sbproto.h"

unsigned sandbox_timeoutms = 5000;

namespace
{

using clk = std::chrono::steady_clock;

// The decoder process of this program run (pid 0: none running).
struct sbproc {
    pid_t pid = 0;
    int sock = -1;
    int listener = -1; // its filter's opens, answered here
    sblent lent;       // what the request under way lends it
    pid_t owner = 0;   // the process that started it: only it may end it
    bool hooked = false;
};
sbproc sb;

void reap()
{
    if (sb.sock >= 0) close(sb.sock);
    if (sb.listener >= 0) close(sb.listener);
    sb.listener = -1;
    if (sb.pid > 0) {
        kill(sb.pid, SIGKILL);
        while (waitpid(sb.pid, nullptr, 0) < 0 && errno == EINTR)
            ;
    }
    sb.pid = 0;
    sb.sock = -1;
}

void atend()
{
    if (sb.owner == getpid()) reap();
}

// How long to wait awake for an answer before sleeping on it: most images
// are answered within this, and sleeping costs a wake-up on each side.
constexpr auto spinwait = std::chrono::microseconds(200);

// Waits until the answer can be read, answering the decoder's opens
// meanwhile: false at the deadline or when the decoder must be ended.
bool readable(clk::time_point deadline)
{
    const auto awake = clk::now() + spinwait;
    for (;;) {
        auto now = clk::now();
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        if (left.count() <= 0) return false;
        bool spin = now < awake;
        pollfd pf[2] = {{sb.sock, POLLIN, 0}, {sb.listener, POLLIN, 0}};
        int pr = poll(pf, sb.listener >= 0 ? 2 : 1, spin ? 0 : int(left.count()));
        if (pr < 0 && errno == EINTR) continue;
        if (pr == 0 && spin) {
            sched_yield(); // the decoder may be waiting for this processor
            continue;
        }
        if (pr <= 0) return false;
        if (pf[0].revents) return true;
        if (!(pf[1].revents & POLLIN) || !sb_answeropen(sb.listener, &sb.lent)) return false;
    }
}

// The decoder's first word and the listener it comes with.
bool hello()
{
    if (!readable(clk::now() + std::chrono::milliseconds(sandbox_timeoutms))) return false;
    alignas(cmsghdr) char ctl[CMSG_SPACE(sizeof(int))];
    uint32_t magic = 0;
    iovec iov{&magic, sizeof magic};
    msghdr m{};
    m.msg_iov = &iov;
    m.msg_iovlen = 1;
    m.msg_control = ctl;
    m.msg_controllen = sizeof ctl;
    if (recvmsg(sb.sock, &m, MSG_CMSG_CLOEXEC) != ssize_t(sizeof magic)) return false;
    cmsghdr *c = CMSG_FIRSTHDR(&m);
    if (!c || c->cmsg_type != SCM_RIGHTS || c->cmsg_len != CMSG_LEN(sizeof(int))) return false;
    memcpy(&sb.listener, CMSG_DATA(c), sizeof(int));
    return magic == sb_hello;
}

// The send buffer asked for the decoder's end of the socket: a decoded
// 2.88 MB disk and its marks.
constexpr uint32_t answerroom = 4u << 20;

bool start()
{
    int sv[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0) return false;
    // The decoder's answer goes in one write where the system allows a
    // buffer that large (else in as many as its buffer takes).
    int room = int(answerroom);
    setsockopt(sv[1], SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
    pid_t program = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        close(sv[0]);
        sb_child(sv[1], program);
    }
    close(sv[1]);
    if (pid < 0) {
        close(sv[0]);
        return false;
    }
    sb.pid = pid;
    sb.sock = sv[0];
    sb.owner = getpid();
    if (!sb.hooked) atexit(atend);
    sb.hooked = true;
    if (hello()) return true;
    reap();
    return false;
}

bool sendreq(const sbrequest &rq, int fd)
{
    return sendwithfd(sb.sock, &rq, sizeof rq, fd);
}

// n bytes of the answer before the deadline.
bool recvall(void *p, size_t n, clk::time_point deadline)
{
    auto *b = static_cast<uint8_t *>(p);
    while (n > 0) {
        if (!readable(deadline)) return false;
        ssize_t r = recv(sb.sock, b, n, MSG_DONTWAIT);
        if (r < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (r <= 0) return false;
        b += r;
        n -= size_t(r);
    }
    return true;
}

bool knownerror(int rc)
{
    return rc == sandbox_notmine || rc == abserr_badmedia || rc == abserr_nosector ||
           rc == abserr_notready || rc == abserr_badunit;
}

// Is the answer's head one the program can take? A hold has no medium.
bool sound(const sbreply &r, uint32_t kind)
{
    if (r.rc != 0) return knownerror(r.rc) && r.nbytes == 0 && r.nbad == 0;
    if (kind == sbreq_testhold) return r.nbytes == 0 && r.nbad == 0 && r.planned == 0;
    bool pow2 = r.secsize >= 128 && r.secsize <= 8192 && (r.secsize & (r.secsize - 1)) == 0;
    if (r.planned)
        return r.planned == 1 && (kind == sbreq_decode || kind == sbreq_testplan) && pow2 &&
               r.nbytes > 0 && r.nbad == 0 && r.nbytes % sizeof(secsource) == 0 &&
               r.nbytes / sizeof(secsource) <= sandbox_maxbytes / r.secsize;
    return pow2 && r.nbytes > 0 && r.nbytes <= sandbox_maxbytes && r.nbytes % r.secsize == 0 &&
           (r.nbad == 0 || r.nbad == r.nbytes / r.secsize);
}

// The largest image read here while the decoder works on it, for a
// planned answer (a larger one is read if the answer is planned).
constexpr uint64_t readahead = 16u << 20;

// A planned answer's disk, laid out here from the image on fd (or its
// bytes read ahead, *image when there are some): 0, or 0207h when the plan
// does not fit the image (the decoder is ended then: it said something
// unsound, or the file changed under it).
int planned(const sbreply &r, int fd, const filebytes *image, clk::time_point deadline,
            memdisk *out)
{
    secplan p;
    p.secsize = r.secsize;
    p.secs.resize(size_t(r.nbytes / sizeof(secsource)));
    memdisk d;
    int rc = abserr_badmedia;
    if (recvall(p.secs.data(), size_t(r.nbytes), deadline))
        rc =
            image ? secplan_apply(p, image->data(), image->size(), &d) : secplan_applyfd(p, fd, &d);
    if (rc != 0 || r.retiring) reap();
    if (rc == 0 && out) *out = std::move(d);
    return rc;
}

int exchange(const sbrequest &rq, int fd, memdisk *out, bool ahead);

// One request and its answer: the answer's code, or 0207h when the decoder
// died, stalled or said something unsound (it is ended then). The scratch
// file of the request goes with it. With ahead, the image is read here
// while the decoder works, for a planned answer.
int call(const sbrequest &rq, int fd, memdisk *out, bool ahead = true)
{
    int rc = exchange(rq, fd, out, ahead);
    if (sb.lent.scratch >= 0) close(sb.lent.scratch);
    sb.lent = sblent{};
    return rc;
}

int exchange(const sbrequest &rq, int fd, memdisk *out, bool lookahead)
{
    if (sb.pid == 0 && !start()) return abserr_badmedia;
    auto deadline = clk::now() + std::chrono::milliseconds(sandbox_timeoutms);
    sbreply r{};
    sb.lent.image = rq.kind == sbreq_decode || rq.kind == sbreq_testopen ? fd : -1;
    if (!sendreq(rq, fd)) {
        reap();
        return abserr_badmedia;
    }
    filebytes image;
    bool ahead = lookahead && (rq.kind == sbreq_decode || rq.kind == sbreq_testplan) &&
                 secplan_readfile(fd, readahead, &image);
    if (!recvall(&r, sizeof r, deadline) || !sound(r, rq.kind)) {
        reap();
        return abserr_badmedia;
    }
    if (r.planned) return planned(r, fd, ahead ? &image : nullptr, deadline, out);
    memdisk d;
    d.secsize = r.secsize;
    d.bytes.resize(size_t(r.nbytes));
    d.bad.resize(size_t(r.nbad));
    if (!recvall(d.bytes.data(), d.bytes.size(), deadline) ||
        !recvall(d.bad.data(), d.bad.size(), deadline)) {
        reap();
        return abserr_badmedia;
    }
    if (r.retiring) reap();
    if (r.rc == 0 && out) *out = std::move(d);
    return r.rc;
}

int simple(uint32_t kind, int fd, const char *path = "", memdisk *out = nullptr)
{
    sbrequest rq{};
    rq.kind = kind;
    strncpy(rq.path, path, sizeof rq.path - 1);
    return call(rq, fd, out);
}

} // namespace

int sandbox_decode(int fd, memdisk *out, bool mayplan)
{
    sbrequest rq{};
    rq.kind = sbreq_decode;
    return call(rq, fd, out, mayplan);
}

void sandbox_end()
{
    if (sb.pid != 0 && sb.owner == getpid()) reap();
}

pid_t sandbox_pid()
{
    return sb.owner == getpid() ? sb.pid : 0;
}

int sandbox_testhold(int fd)
{
    return simple(sbreq_testhold, fd);
}

int sandbox_testopen(const char *path, int fd, std::string *got)
{
    memdisk d;
    int rc = simple(sbreq_testopen, fd, path, &d);
    got->assign(d.bytes.begin(), d.bytes.end());
    return rc;
}

int sandbox_testplan(int fd)
{
    memdisk d;
    return simple(sbreq_testplan, fd, "", &d);
}

int sandbox_testspin()
{
    return simple(sbreq_testspin, -1);
}
