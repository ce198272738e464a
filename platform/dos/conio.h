// DOS console services: direct console I/O, string output, keyboard status and
// flush, device information of handle 1, the Ctrl-Break vector, date and time,
// and the emulated standard output stream.
#pragma once
#include <cstdint>
#include <cstdio>

#include "platform/term/keyq.h"

void dos_conout(int c); // 06h: one byte to the console at the DOS cursor; no Ctrl-C check
int dos_conin(); // 07h: waits for a key, no echo; an extended key gives 0, then its scan code
void dos_strout(const char *s); // 09h: the text up to (not including) a '$'
int dos_kbhit();                // 0Bh: 1 when a key is waiting; acts on a pending Ctrl-C first
void dos_kbflush();             // 0Ch: discards the type-ahead

// 44h/00 and 44h/01 on a handle: 0, or a DOS error code. Handle 1 starts as 80D3h.
int dos_getdevinfo(int handle, uint16_t *info);
int dos_setdevinfo(int handle, uint16_t info);

// Int 23h: the handler runs when Ctrl-C (Ctrl-Break) is noticed by a DOS call
// or SIGINT arrives; the program then continues where it was.
using breakhandler = void (*)();
void dos_setbreak(breakhandler h);

// Called by every emulated DOS call other than 06h/07h: a Ctrl-C waiting at the
// head of the input is removed and the handler runs. Rate-limited; cheap: it
// runs at every step of a directory search, so the common case (no Ctrl-C
// waiting, the clock not due) is inline and the rest is dos_breakmore.
struct breakpace {
    int calls = 0; // checks since the clock was last read
};
extern breakpace brkpace;
constexpr int breakcalls = 64; // checks between readings of the clock
bool dos_breakmore();          // true when it found a Ctrl-C and ran the handler
inline void dos_breakcheck()
{
    if (++brkpace.calls >= breakcalls || kq_peek() == 3) dos_breakmore();
}
// n checks in a row, as n calls of dos_breakcheck with nothing between them
// would make them, but ending after one that ran the handler. Returns the
// checks made (at least one when n is positive).
int dos_breakchecks(int n);

void dos_gettime(int *hour, int *min, int *sec, int *hund); // 2Ch
void dos_getdate(int *year, int *month, int *day);          // 2Ah
int dos_version();                                          // major*100+minor: 500

// The emulated standard output: an unbuffered text stream into the console
// (LF becomes CR LF, then the ANSI stand-in). outfp starts as this stream.
FILE *dos_stdout();
