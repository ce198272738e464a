// The terminal while the program runs: keys read without blocking or waited
// for (with the escape timeout), and the screen drawn at key reads, on status
// polls and at most every few tens of milliseconds during long output.
#include <poll.h>
#include <unistd.h>

#include <string>

#include "platform/video/ansi.h"
#include "platform/dos/constate.h"
#include "platform/sys/cp437.h"
#include "platform/term/keydecode.h"
#include "platform/term/keyq.h"
#include "platform/sys/pc.h"
#include "platform/term/term.h"
#include "platform/video/vstate.h"

namespace
{

void pushkeys(const uint16_t *keys, int n)
{
    for (int i = 0; i < n; i++)
        kq_push(keys[i]);
}

// Reads what is waiting (after poll said so) into the decoder. False when the
// terminal has gone away.
bool readinput()
{
    unsigned char buf[256];
    ssize_t n = read(term.in, buf, sizeof buf);
    if (n < 0) return errno == EINTR || errno == EAGAIN;
    if (n == 0) return false;
    term.lastinput = con_now();
    uint16_t keys[256];
    pushkeys(keys, kd_feed(term.kd, buf, static_cast<size_t>(n), keys, 256));
    return true;
}

void heldtimeout()
{
    if (term.kd && kd_pending(term.kd) && con_now() - term.lastinput >= escapegap) {
        uint16_t keys[16];
        pushkeys(keys, kd_timeout(term.kd, keys, 16));
    }
}

// The terminal is gone (hang-up): nothing can be shown or read any more.
[[noreturn]] void hangup()
{
    pc_exit(1);
}

void writeall(const std::string &s)
{
    size_t at = 0;
    while (at < s.size()) {
        ssize_t w = write(term.out, s.data() + at, s.size() - at);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return;
        at += static_cast<size_t>(w);
    }
}

} // namespace

void term_poll()
{
    if (!term.active) return;
    for (;;) {
        pollfd p{term.in, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0) break;
        if (p.revents & (POLLHUP | POLLERR | POLLNVAL) && !(p.revents & POLLIN)) hangup();
        if (!readinput()) hangup();
    }
    heldtimeout();
}

// Empties the wake-up pipe; true when a signal asked for a redraw.
static bool takewakeups()
{
    char buf[64];
    bool any = false;
    while (term.wake[0] >= 0 && read(term.wake[0], buf, sizeof buf) > 0)
        any = true;
    return any;
}

void term_wait()
{
    if (!term.active) {
        // The terminal was never taken (or was given back): nothing can come.
        pc_exit(1);
    }
    takewakeups();
    term_flush(true);
    while (kq_peek() < 0) {
        bool held = term.kd && kd_pending(term.kd);
        pollfd p[2] = {{term.in, POLLIN, 0}, {term.wake[0], POLLIN, 0}};
        int r =
            poll(p, term.wake[0] >= 0 ? 2 : 1, held ? static_cast<int>(escapegap / 1'000'000) : -1);
        if (r < 0 && errno != EINTR) hangup();
        // A resize, or back from a stop: the screen is drawn again.
        if (r < 0 || (term.wake[0] >= 0 && (p[1].revents & POLLIN))) {
            takewakeups();
            term_flush(true);
            if (r < 0 || !(p[0].revents & POLLIN)) continue;
        }
        if (r == 0) {
            heldtimeout();
            continue;
        }
        if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL) && !(p[0].revents & POLLIN)) hangup();
        if (p[0].revents & POLLIN && !readinput()) hangup();
    }
}

void term_flush(bool force)
{
    if (!term.active) return;
    int64_t now = con_now();
    if (!force && now - term.lastdraw < drawgap) return;
    term.lastdraw = now;
    if (term.winch) {
        term.winch = 0;
        term_getsize();
        term.rend.full = true;
    }
    std::string out;
    // While the colour adapter's display is switched off (block writes
    // against snow) the picture stays as it was.
    if (video_enabled()) {
        rscreen s;
        s.cells = video_cells(vid.visible);
        s.rows = video_rows();
        s.mono = vid.visible == monoseg;
        s.cursor = video_cursorhidden(vid.visible) ? -1 : video_cursor(vid.visible);
        render(term.rend, s, out);
    }
    if (ansi.bell) {
        ansi.bell = false;
        out += '\a';
    }
    if (!out.empty()) writeall(out);
}

void term_showtext()
{
    if (!term.taken || term.active) return;
    const uint16_t *cells = video_cells(vid.visible);
    int last = video_cursor(vid.visible) / ncols;
    if (last >= video_rows()) last = video_rows() - 1;
    std::string out;
    bool started = false;
    for (int row = 0; row <= last; row++) {
        std::string line;
        for (int col = 0; col < ncols; col++) {
            uint8_t ch = static_cast<uint8_t>(cells[row * ncols + col] & 0xFF);
            char32_t u = ch ? cp437_to_unicode(ch) : U' ';
            if (u < 0x80) {
                line += static_cast<char>(u);
            } else if (u < 0x800) {
                line += static_cast<char>(0xC0 | u >> 6);
                line += static_cast<char>(0x80 | (u & 0x3F));
            } else {
                line += static_cast<char>(0xE0 | u >> 12);
                line += static_cast<char>(0x80 | (u >> 6 & 0x3F));
                line += static_cast<char>(0x80 | (u & 0x3F));
            }
        }
        line.erase(line.find_last_not_of(' ') + 1);
        if (line.empty() && !started) continue;
        started = true;
        out += line + "\r\n";
    }
    writeall(out);
}
