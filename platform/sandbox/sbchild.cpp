// The decoder process: it holds only its socket and the image it is handed,
// runs under low limits and the seccomp filter, and answers each request
// with what the first decoder to claim the image made of it.
#include "platform/sandbox/sbchild.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <ctime>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include "platform/drives/drvsrc.h"
#include "platform/sandbox/decoders.h"
#include "platform/sandbox/sandbox.h"
#include "platform/sandbox/sbfilter.h"
#include "platform/sandbox/sbproto.h"

namespace
{

// The CPU seconds the process may use in all, and the use after which it
// retires (a new one starts for the next image) while one more request
// still fits within the program's timeout.
constexpr rlim_t cpusecs = 60;
constexpr double retiresecs = 40;
// The memory a decoding may add to the address space the process was
// forked with: the largest medium, the library's copy of its image, spare.
constexpr rlim_t spareas = 3 * sandbox_maxbytes + (64u << 20);

// The sealed name of the image descriptor, once the page holding it is mapped.
const char *sealedname = nullptr;

// The n pieces in as few writes as the socket takes: an answer that fits
// comes in one, and the program is woken once for it.
bool sendparts(iovec *v, int n)
{
    while (n > 0) {
        ssize_t w = writev(sb_sockfd, v, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        size_t left = size_t(w);
        for (; n > 0 && left >= v->iov_len; v++, n--)
            left -= v->iov_len;
        if (n > 0) {
            v->iov_base = static_cast<uint8_t *>(v->iov_base) + left;
            v->iov_len -= left;
        }
    }
    return true;
}

// One request, with the descriptor that came with it (-1: none). False at
// the end of the program's side.
bool receive(sbrequest *rq, int *fd)
{
    *fd = -1;
    auto *b = reinterpret_cast<uint8_t *>(rq);
    size_t got = 0;
    while (got < sizeof *rq) {
        alignas(cmsghdr) char ctl[CMSG_SPACE(sizeof(int) * 4)];
        iovec iov{b + got, sizeof *rq - got};
        msghdr m{};
        m.msg_iov = &iov;
        m.msg_iovlen = 1;
        m.msg_control = ctl;
        m.msg_controllen = sizeof ctl;
        ssize_t r = recvmsg(sb_sockfd, &m, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        for (cmsghdr *c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c)) {
            if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
            size_t n = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (size_t i = 0; i < n; i++) {
                int f;
                memcpy(&f, CMSG_DATA(c) + i * sizeof(int), sizeof f);
                if (*fd < 0)
                    *fd = f;
                else
                    close(f);
            }
        }
        got += size_t(r);
    }
    rq->path[sizeof rq->path - 1] = 0;
    return true;
}

// Hands the program the listener of the filter's open requests.
bool hello(int listener)
{
    uint32_t magic = sb_hello;
    return sendwithfd(sb_sockfd, &magic, sizeof magic, listener);
}

// The image descriptor at its fixed number: false when none came.
bool placeimage(int fd)
{
    if (fd < 0) return false;
    if (fd != sb_imagefd) {
        if (dup2(fd, sb_imagefd) < 0) return false;
        close(fd);
    }
    return true;
}

// The first decoder to claim the image: its sectors in *out, or its plan
// in *plan (*planned then).
int decodeall(memdisk *out, secplan *plan, bool *planned)
{
    for (size_t i = 0; i < sb_ndecoders; i++) {
        const sbdecoder &dec = sb_decoders[i];
        *out = memdisk{};
        *plan = secplan{};
        lseek(sb_imagefd, 0, SEEK_SET);
        *planned = dec.plan != nullptr;
        int rc = dec.plan ? dec.plan(sb_imagefd, plan) : dec.read(sb_imagefd, out);
        if (rc != dec.notmine) return rc;
    }
    *planned = false;
    return sandbox_notmine;
}

bool retiring()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9 > retiresecs;
}

// Answers one request; the image is closed afterwards unless held.
bool serve(const sbrequest &rq, int fd)
{
    memdisk d;
    secplan plan;
    bool planned = false;
    sbreply r{};
    r.rc = abserr_badmedia;
    bool placed = placeimage(fd);
    if (!placed && rq.kind != sbreq_testhold) close(sb_imagefd);
    if (rq.kind == sbreq_decode && placed) {
        r.rc = decodeall(&d, &plan, &planned);
    } else if (rq.kind == sbreq_testplan && placed) {
        planned = true;
        plan.secs = {{0, secsrc_copy, {}}, {0xFFFFFF00u, secsrc_copy, {}}};
        r.rc = 0;
    } else if (rq.kind == sbreq_testhold && placed) {
        r.rc = 0;
    } else if (rq.kind == sbreq_testopen) {
        // Answered only when the open by name is let through: what it read.
        int f = openat(AT_FDCWD, rq.path, O_RDONLY);
        d.secsize = 128;
        d.bytes.assign(128, 0);
        r.rc = f >= 0 && read(f, d.bytes.data(), d.bytes.size()) >= 0 ? 0 : abserr_badmedia;
        if (f >= 0) close(f);
    } else if (rq.kind == sbreq_testspin) {
        volatile unsigned long spins = 0;
        for (;;)
            spins = spins + 1;
    }
    if (rq.kind != sbreq_testhold) close(sb_imagefd);
    if (r.rc == 0 && planned) {
        r.planned = 1;
        r.secsize = plan.secsize;
        r.nbytes = plan.secs.size() * sizeof(secsource);
    } else if (r.rc == 0 && rq.kind != sbreq_testhold) {
        r.secsize = d.secsize;
        r.nbytes = d.bytes.size();
        r.nbad = d.bad.size();
    }
    // Bytes no decoder could make a disk of may have left the heap
    // corrupt without a fault: the next image gets a new process.
    r.retiring = retiring() || (rq.kind == sbreq_decode && r.rc != 0);
    void *body = r.planned ? static_cast<void *>(plan.secs.data()) : d.bytes.data();
    iovec parts[3] = {{&r, sizeof r}, {body, size_t(r.nbytes)}, {d.bad.data(), size_t(r.nbad)}};
    return sendparts(parts, 3) && !r.retiring;
}

// The page below every mapping the filter allows, holding the one name
// the process may open: mapped read-only at the lowest free address.
uintptr_t sealpage()
{
    const long page = sysconf(_SC_PAGESIZE);
    for (uintptr_t at = 0x10000; at < 0x1000000; at += uintptr_t(page)) {
        void *p = mmap(reinterpret_cast<void *>(at), size_t(page), PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        if (p == MAP_FAILED) continue;
        if (p != reinterpret_cast<void *>(at)) {
            munmap(p, size_t(page));
            continue;
        }
        memcpy(p, sb_imagename, sizeof sb_imagename);
        if (mprotect(p, size_t(page), PROT_READ) != 0) return 0;
        sealedname = static_cast<const char *>(p);
        return at + uintptr_t(page);
    }
    return 0;
}

// The address space the process has now, in bytes (0: unknown).
rlim_t vmsize()
{
    FILE *f = fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (f && fscanf(f, "%lu", &pages) != 1) pages = 0;
    if (f) fclose(f);
    return rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
}

void limit(int what, rlim_t n)
{
    rlimit r{n, n};
    setrlimit(what, &r);
}

void limits(rlim_t as)
{
    // The address sanitizer reserves terabytes of shadow: no address
    // limit in that build (its allocator has its own).
#if !defined(__SANITIZE_ADDRESS__)
    if (as > 0) limit(RLIMIT_AS, as + spareas);
#else
    (void)as;
#endif
    limit(RLIMIT_CPU, cpusecs);
    limit(RLIMIT_NOFILE, 8);
    limit(RLIMIT_FSIZE, sandbox_maxbytes); // the library's scratch file (see sbopen.cpp)
    limit(RLIMIT_CORE, 0);
}

// Signals as a new process has them: none of the program's handlers, none
// blocked; and keys typed at the terminal signal only the program.
void plainsignals()
{
    for (int sig = 1; sig < NSIG; sig++)
        if (sig != SIGKILL && sig != SIGSTOP) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    setpgid(0, 0);
}

} // namespace

const char *sb_fdname(int fd)
{
    if (sealedname && fd == sb_imagefd) return sealedname;
    static char name[32];
    snprintf(name, sizeof name, "/proc/self/fd/%d", fd);
    return name;
}

void sb_child(int sock, pid_t program)
{
    plainsignals();
    // Gone with the program, even if it went before this line.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != program) _exit(1);
    rlim_t as = vmsize();
    if (sock != sb_sockfd && dup2(sock, sb_sockfd) < 0) _exit(1);
    close_range(sb_sockfd + 1, ~0u, 0);
    // The terminal goes; the socket stands in below it until the filter's
    // listener has a number of its own (the filter library mistakes 0).
    for (int fd = 0; fd < sb_sockfd; fd++)
        dup2(sb_sockfd, fd);
    for (size_t i = 0; i < sb_ndecoders; i++)
        if (sb_decoders[i].prepare) sb_decoders[i].prepare();
    uintptr_t floor = sealpage();
    limits(as);
    int listener = floor == 0 ? -1 : sb_seal(sb_sockfd, sealedname, floor);
    if (listener < 0 || !hello(listener)) _exit(1);
    close(listener);
    for (int fd = 0; fd < sb_sockfd; fd++)
        close(fd);
    sbrequest rq;
    int fd;
    while (receive(&rq, &fd) && serve(rq, fd))
        ;
    _exit(0);
}
