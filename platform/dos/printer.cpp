// The printer PRN: a file appended to, or a command fed through a pipe that
// can neither kill the program (a command that stops reading is a write
// error) nor hold it (a command that never reads gives way to Ctrl-C, and one
// that lingers after its input ended is stopped).
#include "platform/dos/printer.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/dos/constate.h"
#include "platform/dos/dosdisk.h"
#include "platform/dos/dosstream.h"
#include "platform/term/keyq.h"

namespace
{

constexpr int waitstep = 20;              // ms between looks at the keyboard while waiting
constexpr int64_t ms = 1'000'000;         // ns
constexpr int64_t finishwait = 5000 * ms; // for the command to end once it has everything
constexpr int64_t briefwait = 300 * ms;   // the same after a break, or with bytes it never took
constexpr int64_t hupwait = 500 * ms;     // after the hang-up, before the kill
constexpr size_t heldbytes = 64 * 1024;   // taken in without waiting after a break

constexpr char stoppednote[] = "Printer command did not finish, stopped it";

struct printerstate {
    const char *note = nullptr;      // for dos_printernote
    volatile sig_atomic_t group = 0; // the running command's process group
    bool exiting = false;            // the program is ending: nothing waits any more
    bool hooked = false;             // the exit handler is installed
};
printerstate prn;

// A write that cannot raise SIGPIPE: the signal is held while writing and a
// SIGPIPE this write caused is taken away before it is let through.
ssize_t quietwrite(int fd, const char *p, size_t n)
{
    sigset_t pipeset, old, pending;
    sigemptyset(&pipeset);
    sigaddset(&pipeset, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeset, &old);
    sigpending(&pending);
    bool already = sigismember(&pending, SIGPIPE) == 1;
    ssize_t w = write(fd, p, n);
    int e = errno;
    if (w < 0 && e == EPIPE && !already) {
        timespec zero{};
        sigtimedwait(&pipeset, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = e;
    return w;
}

// While the printer keeps us waiting: the screen catches up, and a Ctrl-C at
// the head of the input (or SIGINT) runs the break handler. True once a break
// came since `before` (a count of con.breaks).
bool brokesince(int before)
{
    kq_idle();
    con_breaknow();
    return con.breaks != before;
}

enum pumpresult { pumped, stalled, interrupted, failed };

// The printer's pipe to a command started in its own process group.
struct prnpipe : rawio {
    int wfd;
    pid_t pid;
    std::string left;       // bytes the command has not taken yet
    size_t heldroom = 0;    // after a break: bytes still taken in without waiting
    bool broken = false;    // the command stopped reading: every write fails
    bool wasbroken = false; // a break freed a blocked write during this print

    prnpipe(int fd, pid_t p) : wfd(fd), pid(p) {}

    // Hands left to the command: until it is all taken, the deadline (a
    // monotonic time, or -1 for none) passes, or a break comes (when
    // breakable).
    pumpresult pump(int64_t until, bool breakable)
    {
        int before = con.breaks;
        while (!left.empty()) {
            if (prn.exiting) return failed;
            ssize_t w = quietwrite(wfd, left.data(), left.size());
            if (w > 0) {
                left.erase(0, size_t(w));
                continue;
            }
            if (w < 0 && errno == EINTR) continue;
            if (w < 0 && errno != EAGAIN) return failed;
            if (until >= 0 && con_now() >= until) return stalled;
            pollfd f{wfd, POLLOUT, 0};
            poll(&f, 1, waitstep);
            if (brokesince(before) && breakable) return interrupted;
        }
        return pumped;
    }

    ssize_t read(void *, size_t) override
    {
        errno = EBADF;
        return -1;
    }

    // Waits for the command to take the bytes, as a printer would; a break
    // while it waits keeps them for later and lets the report go on to ask
    // whether to abort, taking in a little more without waiting meanwhile.
    ssize_t write(const void *buf, size_t n) override
    {
        if (broken) return errno = EPIPE, -1;
        left.append(static_cast<const char *>(buf), n);
        pumpresult r;
        if (heldroom >= n) {
            heldroom -= n;
            r = pump(con_now(), false);
        } else {
            heldroom = 0;
            r = pump(-1, true);
        }
        if (r == failed) {
            broken = true;
            return errno = EPIPE, -1;
        }
        if (r == interrupted) {
            wasbroken = true;
            heldroom = heldbytes;
        }
        return ssize_t(n);
    }

    int64_t seek(int64_t, int) override
    {
        errno = ESPIPE;
        return -1;
    }

    // True when the command has gone and left bytes unread in the pipe.
    bool leftunread() const
    {
        pollfd f{wfd, POLLOUT, 0};
        int queued = 0;
        return poll(&f, 1, 0) == 1 && (f.revents & POLLERR) && ioctl(wfd, FIONREAD, &queued) == 0 &&
               queued > 0;
    }

    // Waits up to `wait` ns (less when a break comes) for the command to end.
    bool reaped(int64_t wait, int *status)
    {
        int64_t until = con_now() + wait;
        int before = con.breaks;
        for (;;) {
            pid_t r = waitpid(pid, status, WNOHANG);
            if (r == pid || (r < 0 && errno == ECHILD)) return true;
            if (con_now() >= until) return false;
            poll(nullptr, 0, waitstep);
            if (brokesince(before)) until = 0;
        }
    }

    // What is left goes to the command (briefly after a break), then its input
    // ends; a command that does not end soon is hung up on, then killed.
    int close() override
    {
        bool delivered = !broken;
        if (delivered && !left.empty())
            delivered = pump(wasbroken ? con_now() + briefwait : -1, true) == pumped;
        delivered = delivered && !leftunread();
        ::close(wfd);
        int status = 0;
        bool ended = reaped(delivered ? finishwait : briefwait, &status);
        if (!ended) {
            prn.note = stoppednote;
            kill(-pid, SIGHUP);
            ended = reaped(hupwait, &status);
        }
        if (!ended) {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        prn.group = 0;
        bool ok = delivered && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return ok ? 0 : (errno = EIO, -1);
    }
};

// At exit (the terminal gone, say) the stream is flushed once more: it must
// not wait for a command that does not read, and the command goes too.
void atexitprinter()
{
    prn.exiting = true;
    dos_printerhangup();
}

// In the child: every signal as a fresh process has it (the program ignores
// SIGXFSZ for itself), a process group of its own, the pipe as standard
// input and nowhere for output and errors, then the shell. Only
// async-signal-safe calls here.
[[noreturn]] void startchild(int in, const char *cmd)
{
    for (int sig = 1; sig < NSIG; sig++)
        signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    setpgid(0, 0);
    int null = open("/dev/null", O_WRONLY);
    if (dup2(in, 0) < 0 || null < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(127);
    execl("/bin/sh", "sh", "-c", cmd, static_cast<char *>(nullptr));
    _exit(127);
}

// Starts `sh -c cmd` with the pipe's reading end as its standard input, its
// output and errors away from the full-screen terminal, in a process group
// of its own so that it and what it started can be ended together.
rawio *startcommand(const char *cmd)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return nullptr;
    pid_t pid = fork();
    if (pid == 0) startchild(fds[0], cmd);
    ::close(fds[0]);
    if (pid < 0) {
        ::close(fds[1]);
        return nullptr;
    }
    setpgid(pid, pid); // as the child does: whichever comes first
    prn.group = pid;
    if (!prn.hooked) prn.hooked = atexit(atexitprinter) == 0;
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    return new prnpipe(fds[1], pid);
}

// A file to append to: a plain file or a printer device. Opening never
// waits (a FIFO without a reader fails at once); a FIFO with a reader, a
// socket, a folder or a terminal is refused.
rawio *openfile(const char *path)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) return nullptr;
    struct stat st;
    bool fit = fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || (S_ISCHR(st.st_mode) && !isatty(fd)));
    if (!fit) {
        ::close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fdio_new(fd);
}

} // namespace

FILE *dos_openprinter(const char *mode, int *err)
{
    const char *v = getenv("ZORVPRN");
    std::string target = v && *v ? v : "";
    if (target.empty() && access("/usr/bin/lpr", X_OK) == 0) target = "|lpr";
    rawio *io = nullptr;
    if (target.empty())
        io = nullptr;
    else if (target[0] == '|')
        io = startcommand(target.c_str() + 1);
    else
        io = openfile(target.c_str());
    if (!io) return *err = doserr_access, nullptr;
    return dos_stream(io, mode[0] == 'r' ? "w" : mode, err);
}

void dos_printerhangup()
{
    pid_t g = prn.group;
    if (g > 0) kill(-g, SIGHUP);
}

const char *dos_printernote()
{
    const char *n = prn.note;
    prn.note = nullptr;
    return n;
}
