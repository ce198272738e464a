// DOS console services: direct console I/O, string output, status and flush,
// the Ctrl-C check every other DOS call makes, and handle 1's device word.
#include "platform/dos/conio.h"

#include <algorithm>
#include <ctime>

#include "platform/video/ansi.h"
#include "platform/dos/constate.h"
#include "platform/term/keydecode.h"
#include "platform/term/keyq.h"
#include "platform/video/vstate.h"

consolestate con;
breakpace brkpace;

namespace
{

constexpr int64_t pollgap = 20'000'000; // ns between input polls of the Ctrl-C check

bool ishotkey(int k)
{
    return k == key_ctrlf4 || k == key_f12;
}

// Hot keys at the head of the input are acted on and taken away.
void takehotkeys()
{
    while (ishotkey(kq_peek())) {
        kq_pop();
        if (con.hotkey) con.hotkey();
    }
}

void runbreak()
{
    if (con.brk) con.brk();
    con.breaks = con.breaks + 1;
}

} // namespace

int64_t con_now()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

bool con_sigint()
{
    if (!con.brk) return false;
    con.brk();
    con.breaks = con.breaks + 1;
    return true;
}

bool con_breaknow()
{
    kq_poll();
    if (kq_peek() != 3) return false;
    kq_pop();
    runbreak();
    return true;
}

bool dos_breakmore()
{
    // Reading the clock costs more than most emulated calls, so it is read
    // only every few calls; the input is polled at most every pollgap.
    if (brkpace.calls >= breakcalls) {
        brkpace.calls = 0;
        int64_t now = con_now();
        if (now - con.lastpoll >= pollgap) {
            con.lastpoll = now;
            kq_poll();
            video_tick();
        }
    }
    if (kq_peek() != 3) return false;
    kq_pop();
    runbreak();
    return true;
}

int dos_breakchecks(int n)
{
    // Keys come in only when the clock-reading check polls, so until then,
    // with no Ctrl-C at the head, each check does nothing but count.
    int done = 0;
    while (done < n) {
        if (kq_peek() != 3) {
            int quiet = std::min(std::max(breakcalls - 1 - brkpace.calls, 0), n - done);
            brkpace.calls += quiet;
            done += quiet;
            if (done == n) break;
        }
        // One check as dos_breakcheck makes it: the clock is due or a Ctrl-C waits.
        done++;
        brkpace.calls++;
        if (dos_breakmore()) break;
    }
    return done;
}

void dos_conout(int c)
{
    // DL = FFh asks function 06h for input instead; nothing is written.
    if ((c & 0xFF) == 0xFF) return;
    ansi_put(static_cast<uint8_t>(c));
    video_tick();
}

int dos_conin()
{
    if (con.pendingscan >= 0) {
        int s = con.pendingscan;
        con.pendingscan = -1;
        return s;
    }
    for (;;) {
        // With neither a terminal nor a script no key can ever come.
        if (kq_peek() < 0 && !kq_wait()) pc_exit(1);
        int k = kq_pop();
        if (k < 0) continue;
        if (ishotkey(k)) {
            if (con.hotkey) con.hotkey();
            continue;
        }
        if (k > 0xFF) {
            con.pendingscan = k >> 8;
            return 0;
        }
        if (k != 0) return k;
    }
}

void dos_strout(const char *s)
{
    dos_breakcheck();
    int n = 0;
    while (s[n] && s[n] != '$')
        n++;
    ansi_write(s, n);
}

int dos_kbhit()
{
    kq_idle();
    dos_breakcheck();
    takehotkeys();
    return con.pendingscan >= 0 || kq_peek() >= 0;
}

void dos_kbflush()
{
    dos_breakcheck();
    kq_poll();
    kq_clear();
    con.pendingscan = -1; // the console driver's held scan code goes too
}

int dos_getdevinfo(int handle, uint16_t *info)
{
    dos_breakcheck();
    if (handle < 0 || handle > 2) return 6; // invalid handle
    *info = con.devinfo;
    return 0;
}

int dos_setdevinfo(int handle, uint16_t info)
{
    dos_breakcheck();
    if (handle < 0 || handle > 2) return 6;
    if (info >> 8) return 1; // DH must be zero
    // Bit 7 says "device" and cannot be changed; the rest is bookkeeping.
    con.devinfo = static_cast<uint16_t>((con.devinfo & 0xFF80) | (info & 0x7F));
    return 0;
}

void dos_setbreak(breakhandler h)
{
    con.brk = h;
}

int dos_version()
{
    return 500;
}
