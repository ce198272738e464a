// Taking the terminal and giving it back: raw termios, the alternate screen,
// the signal handlers that restore it (every signal that ends the process,
// stop and continue), the window-size change, and the window title.
#include "platform/term/term.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dos/constate.h"
#include "platform/dos/printer.h"
#include "platform/term/keydecode.h"
#include "platform/term/keyq.h"
#include "platform/sys/pc.h"
#include "platform/sys/tempreg.h"
#include "platform/video/vstate.h"

termstate term;

namespace
{

// The window title is pushed on the terminal's title stack on the way in and
// popped on the way out, so the user's own title comes back.
constexpr char enterseq[] = "\x1b[22;0t\x1b[?1049h\x1b[?7l\x1b[H\x1b[2J";
// The cursor is shown again after leaving the alternate screen too: some
// terminals bring back the cursor mode saved when it was entered.
constexpr char leaveseq[] = "\x1b[0m\x1b[?25h\x1b[?7h\x1b[?1049l\x1b[?25h\x1b[23;0t";

// Every signal whose default action ends the process, but SIGINT (a
// Ctrl-Break), SIGKILL (cannot be caught) and SIGXFSZ (ignored, so a write
// past the file-size limit fails with EFBIG and the save reports it). The
// real-time signals are added when the handlers are installed.
constexpr int fatalsignals[] = {
    SIGTERM,   SIGHUP,  SIGQUIT, SIGSEGV, SIGBUS,    SIGFPE,  SIGILL, SIGABRT, SIGPIPE,
    SIGXCPU,   SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGSYS, SIGTRAP, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

void writeraw(const char *s, size_t n)
{
    while (n > 0) {
        ssize_t w = write(term.out, s, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        s += w;
        n -= static_cast<size_t>(w);
    }
}

void makeraw()
{
    termios raw = term.saved;
    cfmakeraw(&raw);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(term.in, TCSANOW, &raw);
}

// Fatal signals: the terminal goes back, the temporary files go and a
// printer command is hung up on, then the signal does what it does.
void onfatal(int sig)
{
    int saved = errno;
    term_restore();
    tempreg_unlinkall();
    dos_printerhangup();
    signal(sig, SIG_DFL);
    raise(sig);
    errno = saved;
}

void onwinch(int)
{
    term.winch = 1;
    term_wakeup();
}

// SIGINT from outside is a Ctrl-Break; before the program has a handler it
// ends the program as usual.
void onint(int sig)
{
    if (!con_sigint()) onfatal(sig);
}

// A stop from outside (raw mode never makes one from Ctrl-Z): the terminal
// goes back while we are stopped and is taken again on continuing.
void onstop(int sig)
{
    int saved = errno;
    bool was = term.active;
    term_restore();
    signal(sig, SIG_DFL);
    raise(SIGSTOP);
    signal(sig, onstop);
    if (was) {
        term_resume();
        term_wakeup();
    }
    errno = saved;
}

void onsignal(int sig, void (*fn)(int), int flags)
{
    struct sigaction sa {
    };
    sa.sa_handler = fn;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;
    sigaction(sig, &sa, nullptr);
}

void installsignals()
{
    auto fatalflags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
    for (int sig : fatalsignals)
        onsignal(sig, onfatal, fatalflags);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; sig++)
        onsignal(sig, onfatal, fatalflags);
    signal(SIGXFSZ, SIG_IGN);
    onsignal(SIGWINCH, onwinch, SA_RESTART);
    onsignal(SIGINT, onint, SA_RESTART);
    onsignal(SIGTSTP, onstop, SA_RESTART);
    onsignal(SIGTTIN, onstop, SA_RESTART);
    onsignal(SIGTTOU, onstop, SA_RESTART);
}

void atexitrestore()
{
    term_restore();
}

void termtick()
{
    term_flush(false);
}

void termidle()
{
    term_flush(false);
}

} // namespace

bool term_active()
{
    return term.active;
}

void term_wakeup()
{
    int saved = errno;
    if (term.wake[1] >= 0) {
        char c = 1;
        ssize_t w = write(term.wake[1], &c, 1);
        (void)w; // a full pipe already wakes the reader
    }
    errno = saved;
}

void term_getsize()
{
    winsize ws{};
    if (ioctl(term.out, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        term.rend.termrows = ws.ws_row;
        term.rend.termcols = ws.ws_col;
    } else {
        term.rend.termrows = 25;
        term.rend.termcols = 80;
    }
}

int pc_initterm()
{
    if (!isatty(term.in)) return 1;
    if (tcgetattr(term.in, &term.saved) != 0) return 1;
    if (!isatty(term.out))
        term.out = term.in; // standard output redirected: draw on the terminal itself
    term.taken = true;
    term.kd = kd_new(getenv("TERM"));
    term.rend.bce = render_termbce(getenv("TERM")); // clears take the colours where it can
    if (pipe2(term.wake, O_CLOEXEC | O_NONBLOCK) != 0) term.wake[0] = term.wake[1] = -1;
    installsignals();
    atexit(atexitrestore);
    keysource src;
    src.poll = term_poll;
    src.wait = term_wait;
    src.idle = termidle;
    kq_setsource(src);
    video_settick(termtick);
    term_resume();
    return 0;
}

void term_restore()
{
    if (!term.active) return;
    term.active = false;
    writeraw(leaveseq, sizeof leaveseq - 1);
    tcsetattr(term.in, TCSADRAIN, &term.saved);
}

void term_resume()
{
    if (!term.taken || term.active) return;
    makeraw();
    writeraw(enterseq, sizeof enterseq - 1);
    term_getsize();
    term.rend.full = true;
    term.rend.row = term.rend.col = -1;
    if (!term.title.empty()) writeraw(term.title.data(), term.title.size());
    term.active = true;
}

void term_settitle(const char *title)
{
    if (!term.taken || !title) return;
    std::string s = "\x1b]2;";
    for (const char *p = title; *p; p++) {
        unsigned char c = static_cast<unsigned char>(*p);
        s += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    }
    s += '\a';
    term.title = s; // sent again whenever the terminal is taken back
    if (term.active) writeraw(s.data(), s.size());
}
