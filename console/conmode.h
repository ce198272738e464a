// The console's settings (screen mode, adapter, colours, height, key layout,
// raw mode, the texts Alt+letter types) and the raw-mode switch. The
// configuration reads and writes these fields; the console acts on them.
#pragma once
#include <cstdint>

// Colour slots of colortab.
constexpr int slot_normal = 0, slot_hl = 1, slot_status = 2, slot_border = 3;

struct colorslot {
    int attrib; // 0 none, 1 bold, 2 blink, 3 bold+blink
    int fore;   // 0..7, ANSI order
    int back;
};

struct conmode {
    int scrmode = 0;   // 0 DOS calls, 1 monochrome direct, 2 colour direct
    int wantraw = 0;   // raw console while using DOS calls
    int snowchk = 0;   // wait for retrace on the colour adapter
    uint16_t vseg = 0; // 0xB000 or 0xB800 once an adapter is chosen
    int color = 0;     // colour display wanted
    colorslot colortab[4] = {{0, 7, 0}, {1, 7, 0}, {0, 0, 7}, {0, 0, 0}};
    int rows = 25;
    int cols = 80;
    int pfibm = 1;            // IBM PC function-key layout
    char precat[26][23] = {}; // predefined categories A..Z, typed by Alt+letter
};
extern conmode conset;

// The console device's raw mode: 1 raw (when wanted), 0 cooked (when wanted),
// 2 give back what it was before the first change.
void rawmode(int mode);
