// The secondary command interpreter: COMSPEC, else SHELL, started with fork
// and exec in the current directory while the terminal is given back.
#include "platform/shell.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/env.h"
#include "platform/term.h"

namespace
{

const char *interpreter()
{
    const char *c = dos_getenv("COMSPEC");
    if (c && *c) return c;
    c = dos_getenv("SHELL");
    return c && *c ? c : nullptr;
}

// C:'s current directory is the process's own.
std::string currentdir()
{
    char buf[4096];
    return getcwd(buf, sizeof buf) ? buf : "/";
}

// In the child: the signals as a fresh process has them, then exec. Only
// async-signal-safe calls here. A failure goes back through the pipe.
[[noreturn]] void startchild(const char *path, const char *dir, int errfd)
{
    for (int sig = 1; sig < NSIG; sig++)
        signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (chdir(dir) != 0) {
        // An interpreter in the wrong folder is still better than none.
    }
    execl(path, path, static_cast<char *>(nullptr));
    int e = errno;
    ssize_t w = write(errfd, &e, sizeof e);
    (void)w;
    _exit(127);
}

// The child's exec result: 0 when it started, else the errno it failed with.
int execresult(int fd)
{
    int e = 0;
    for (;;) {
        ssize_t n = read(fd, &e, sizeof e);
        if (n < 0 && errno == EINTR) continue;
        return n == static_cast<ssize_t>(sizeof e) ? e : 0;
    }
}

void waitfor(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

int dos_shell()
{
    const char *path = interpreter();
    if (!path) return 1;
    std::string dir = currentdir();
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return 1;
    bool had = term_active();
    term_flush(true);
    term_restore();
    if (had) term_showtext();
    pid_t pid = fork();
    if (pid == 0) startchild(path, dir.c_str(), fds[1]);
    close(fds[1]);
    int failed = 1;
    if (pid > 0) {
        struct sigaction ign {
        }, old{};
        ign.sa_handler = SIG_IGN;
        sigemptyset(&ign.sa_mask);
        sigaction(SIGINT, &ign, &old);
        failed = execresult(fds[0]) != 0;
        waitfor(pid);
        sigaction(SIGINT, &old, nullptr);
    }
    close(fds[0]);
    if (had) term_resume();
    return failed;
}
