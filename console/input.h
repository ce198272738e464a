// Keyboard routines: single keys, Y/N questions, numbers, the one-line editor,
// messages that wait for a key, and file-spec lists.
#pragma once
#include <cstdint>

// A node of a file-spec list (exceptions, selection spec lists).
struct specnode {
    char name[9]; // up to 8 characters, wildcards allowed
    char ext[4];  // up to 3 characters
    specnode *next;
};

extern int escaped; // the last getname was abandoned with ESC (or had no memory)

// Key codes getxkey returns: characters 1..255, extended keys scan code x 256.
constexpr int key_enter = 13, key_esc = 27, key_bksp = 8, key_tab = 9;
constexpr int key_f1 = 0x3B00, key_f2 = 0x3C00, key_f3 = 0x3D00, key_f4 = 0x3E00, key_f5 = 0x3F00,
              key_f6 = 0x4000, key_f7 = 0x4100, key_f8 = 0x4200, key_f9 = 0x4300, key_f10 = 0x4400;
constexpr int key_home = 0x4700, key_up = 0x4800, key_pgup = 0x4900, key_left = 0x4B00,
              key_right = 0x4D00, key_end = 0x4F00, key_down = 0x5000, key_pgdn = 0x5100,
              key_ins = 0x5200, key_del = 0x5300, key_sf1 = 0x5400, key_af1 = 0x6800,
              key_cleft = 0x7300, key_cright = 0x7400, key_cend = 0x7500;
constexpr int ctl(int c)
{
    return c & 0x1F;
}

// hitkey flags, combined with |: hk_plain (none of them) rings the bell,
// starts a new line and waits for a key; hk_bottom writes on the bottom row,
// hk_nobell stays quiet, hk_nowait neither asks for nor waits for a key, and
// hk_nonl (without hk_bottom) continues the current line.
constexpr int hk_plain = 0, hk_bottom = 1, hk_nobell = 2, hk_nowait = 4, hk_nonl = 8;

int getkey();
int getxkey();
int yesno(int def);
int32_t getnum(int32_t def);
char *getname(int size, int upcase); // owned text (zmalloc), or nullptr
void hitkey(const char *msg, int flags);

// Where hitkey's messages go instead of the screen, without a key wait (a
// front without a keyboard); nullptr (the default) for the screen.
using hitkeysink = void (*)(const char *msg);
extern hitkeysink hitkeyto;
specnode *GET_LIST();
void freelist(specnode *list);

// The category letter of an Alt+letter scan code, or 0.
int altletter(int scan);
