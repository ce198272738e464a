// The secondary command interpreter: COMSPEC, else SHELL, started with fork
// and exec in the current directory while the terminal is given back.
#include "platform/sys/shell.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/sys/env.h"
#include "platform/term/term.h"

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

// The child's status change: its waitpid status, or false once it is gone
// or cannot be waited for.
bool waitchange(pid_t pid, int flags, int *status)
{
    for (;;) {
        pid_t r = waitpid(pid, status, flags);
        if (r == pid) return true;
        if (r < 0 && errno == EINTR) continue;
        return false;
    }
}

// A shell that stopped itself (suspend, kill -STOP $$) would wait for a
// continue that nobody sends: it is ended instead, as an EXIT would. It gets
// a hangup and a continue to exit on its own, and a kill when it has not
// within about a second.
void endstopped(pid_t pid)
{
    kill(pid, SIGHUP);
    kill(pid, SIGCONT);
    for (int tries = 0; tries < 50; tries++) {
        int status = 0;
        if (!waitchange(pid, WNOHANG, &status)) return; // gone, or no longer ours
        if (WIFEXITED(status) || WIFSIGNALED(status)) return;
        timespec nap{0, 20000000};
        nanosleep(&nap, nullptr);
    }
    kill(pid, SIGKILL);
    int status = 0;
    waitchange(pid, 0, &status);
}

// A stop of the whole job from outside (the program was stopped with its
// shell, then both were continued) is no reason to end the shell: true when
// the child runs again already.
bool continued(pid_t pid)
{
    int status = 0;
    return waitchange(pid, WNOHANG | WCONTINUED, &status) && WIFCONTINUED(status);
}

// Waits until the child has ended; a stop of its own ends it.
void waitfor(pid_t pid)
{
    int status = 0;
    while (waitchange(pid, WUNTRACED, &status)) {
        if (WIFEXITED(status) || WIFSIGNALED(status)) return;
        if (WIFSTOPPED(status) && !continued(pid)) {
            endstopped(pid);
            return;
        }
    }
}

// A shell with job control makes a process group of its own the terminal's
// foreground; when it ends without handing the terminal back (it was
// stopped and killed), the program takes it back, or every read would stop it.
void takeforeground()
{
    if (!term.taken || tcgetpgrp(term.in) == getpgrp()) return;
    sigset_t ttou, old;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigprocmask(SIG_BLOCK, &ttou, &old);
    tcsetpgrp(term.in, getpgrp());
    sigprocmask(SIG_SETMASK, &old, nullptr);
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
        takeforeground();
        sigaction(SIGINT, &old, nullptr);
    }
    close(fds[0]);
    if (had) term_resume();
    return failed;
}
