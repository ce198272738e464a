// The Ctrl-Break handler and the flag it sets.
#pragma once

struct breakstate {
    volatile int aborted = 0; // set by Ctrl-Break and by Ctrl-C at --More--
};
extern breakstate cbrk;

// Sets cbrk.aborted; the program continues where it was.
void onbreak();

// Installs onbreak as the Ctrl-Break handler (start-up).
void installbreak();
