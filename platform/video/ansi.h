// The console driver's stand-in: DOS-call output into the colour adapter at the
// DOS cursor, with the escape sequences of the ANSI console driver.
#pragma once
#include <cstdint>

struct ansistate {
    int row = 0, col = 0;         // the DOS cursor
    int saverow = 0, savecol = 0; // ESC[s / ESC[u
    uint8_t fore = 7, back = 0;   // PC colour numbers 0..7
    bool bold = false, blink = false, reverse = false;
    bool wrap = true; // ESC[=7h / ESC[=7l
    int esc = 0;      // parser: 0 text, 1 after ESC, 2 in CSI
    char prefix = 0;  // '=' or '?' after CSI
    int params[8] = {};
    int nparams = 0;
    bool bell = false; // a BEL is waiting for the terminal
};
extern ansistate ansi;

// One byte of DOS-call output (no Ctrl-C check, no LF translation).
void ansi_put(uint8_t c);
void ansi_write(const char *s, int n);

// The attribute byte that text is written in now.
uint8_t ansi_attr();

// Back to the state after boot (cursor home, normal attribute, parser idle).
void ansi_reset();
