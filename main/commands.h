// The main menu's command table.
#pragma once

enum class guard { none, disks, files, wsave };
enum class after { stay, redraw, redraw_dos, redraw_noexpert, redraw_noesc };

struct command {
    int key;      // upper-cased key, or a control code
    guard need;   // checked before the action
    int (*run)(); // the action; its result matters only for redraw_noesc (1: ESC)
    after then;   // what happens to the menu afterwards
};

// The table, ended by a row with key 0.
extern const command commands[];
