// State of the DOS console services shared inside the emulated PC: the break
// vector, the hot key, the half-read extended key, handle 1's device word.
#pragma once
#include <csignal>
#include <cstdint>

#include "platform/dos/conio.h"
#include "platform/sys/pc.h"

struct consolestate {
    breakhandler brk = nullptr;       // Int 23h
    pc_hotkeyfn hotkey = nullptr;     // Ctrl-F4 / F12
    int pendingscan = -1;             // scan code still to be returned by 07h
    uint16_t devinfo = 0x80D3;        // CON: character device, stdin, stdout, binary off
    int64_t lastpoll = 0;             // monotonic ns of the last input poll
    volatile sig_atomic_t breaks = 0; // times the break handler ran (SIGINT included)
};
extern consolestate con;

// Runs the break handler now (SIGINT from outside; it only sets flags).
// False when none is installed.
bool con_sigint();

// Polls the input now, not at the check's pace, and runs the break handler
// for a Ctrl-C at its head: true when it did. For waits outside key reads.
bool con_breaknow();

// Monotonic clock in nanoseconds, for the rate limits.
int64_t con_now();
