// The real terminal: raw mode, the alternate screen, the renderer's schedule,
// and giving the terminal back.
#pragma once
#include <termios.h>

#include <csignal>
#include <cstdint>
#include <string>

#include "platform/term/render.h"

struct keydecoder;

struct termstate {
    bool active = false; // the terminal is ours (raw, alternate screen)
    bool taken = false;  // pc_initterm succeeded once
    termios saved{};     // the modes found at start, given back
    int in = 0, out = 1; // file descriptors
    keydecoder *kd = nullptr;
    renderer rend;
    int64_t lastdraw = 0;            // monotonic ns of the last draw
    int64_t lastinput = 0;           // when bytes last arrived (escape timeout)
    std::string title;               // the title sequence last set
    volatile sig_atomic_t winch = 0; // the window changed size
    int wake[2] = {-1, -1};          // signal handlers wake a waiting key read here
};
extern termstate term;

constexpr int64_t drawgap = 30'000'000;   // ns between draws during long output
constexpr int64_t escapegap = 40'000'000; // ns before a held ESC counts alone

bool term_active();

// Gives the terminal back: cooked mode, main screen, cursor visible, attributes
// reset. Safe to call when nothing was taken, and from a signal handler.
void term_restore();

// Takes the terminal again after term_restore (raw mode, alternate screen)
// and marks the screen for a full redraw.
void term_resume();

// Draws what changed now (force) or when the renderer's interval has passed.
void term_flush(bool force);

// The key source of the terminal: a poll that never blocks, and a wait.
void term_poll();
void term_wait();

// From a signal handler: a key read that is waiting redraws the screen.
void term_wakeup();

// Reads the window size into the renderer.
void term_getsize();

void term_settitle(const char *title);

// On the main screen after term_restore: the emulated screen's text from the
// top down to the cursor's row as plain lines, so that what the program said
// last (say, before starting the shell) stays in view.
void term_showtext();
