// Private to the key decoder: the terminal's named keys, their PC key codes,
// and the key strings read from terminfo.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Keys a terminal reports by an escape sequence (or a terminfo string).
enum kbase : uint8_t {
    kb_none,
    kb_f1, // kb_f1 + 0 .. kb_f1 + 11 are F1 .. F12
    kb_f12 = kb_f1 + 11,
    kb_up,
    kb_down,
    kb_left,
    kb_right,
    kb_home,
    kb_end,
    kb_pgup,
    kb_pgdn,
    kb_ins,
    kb_del,
    kb_begin, // the keypad's middle key
    kb_tab,
    kb_enter,
    kb_bksp,
    kb_esc,
    kb_char, // a character, carried beside the base
    kb_count
};

// Modifier bits as the decoder keeps them.
constexpr uint8_t km_shift = 1;
constexpr uint8_t km_alt = 2;
constexpr uint8_t km_ctrl = 4;

// The modifiers of an xterm-style parameter m (m - 1: Shift 1, Alt 2, Ctrl 4,
// Meta 8, which counts as Alt).
constexpr uint8_t xterm_mods(unsigned m)
{
    if (m < 2 || m > 16) return 0;
    unsigned b = m - 1;
    return static_cast<uint8_t>(((b & 1) ? km_shift : 0) | ((b & 10) ? km_alt : 0) |
                                ((b & 4) ? km_ctrl : 0));
}

// One decoded key before it becomes a PC code.
struct keyhit {
    uint8_t base = kb_none;
    uint8_t mods = 0;
    char32_t ch = 0; // for kb_char
};

// The PC codes of a named key: plain, with Shift, with Ctrl, with Alt. The BIOS
// lets Alt win over Ctrl and Ctrl over Shift.
struct pcrow {
    uint16_t plain, shift, ctrl, alt;
};
constexpr pcrow pc_rows[kb_count] = {
    {0, 0, 0, 0},
    // F1 .. F10
    {0x3B00, 0x5400, 0x5E00, 0x6800},
    {0x3C00, 0x5500, 0x5F00, 0x6900},
    {0x3D00, 0x5600, 0x6000, 0x6A00},
    {0x3E00, 0x5700, 0x6100, 0x6B00},
    {0x3F00, 0x5800, 0x6200, 0x6C00},
    {0x4000, 0x5900, 0x6300, 0x6D00},
    {0x4100, 0x5A00, 0x6400, 0x6E00},
    {0x4200, 0x5B00, 0x6500, 0x6F00},
    {0x4300, 0x5C00, 0x6600, 0x7000},
    {0x4400, 0x5D00, 0x6700, 0x7100},
    // F11, F12
    {0x8500, 0x8700, 0x8900, 0x8B00},
    {0x8600, 0x8800, 0x8A00, 0x8C00},
    // cursor and editing keys; Shift leaves them as they are
    {0x4800, 0x4800, 0x8D00, 0x9800}, // up
    {0x5000, 0x5000, 0x9100, 0xA000}, // down
    {0x4B00, 0x4B00, 0x7300, 0x9B00}, // left
    {0x4D00, 0x4D00, 0x7400, 0x9D00}, // right
    {0x4700, 0x4700, 0x7700, 0x9700}, // home
    {0x4F00, 0x4F00, 0x7500, 0x9F00}, // end
    {0x4900, 0x4900, 0x8400, 0x9900}, // page up
    {0x5100, 0x5100, 0x7600, 0xA100}, // page down
    {0x5200, 0x5200, 0x9200, 0xA200}, // insert
    {0x5300, 0x5300, 0x9300, 0xA300}, // delete
    {0x4C00, 0x4C00, 0x8F00, 0x4C00}, // keypad middle
    // keys that are characters when plain
    {9, 0x0F00, 0x9400, 0xA500}, // tab
    {13, 13, 10, 0x1C00},        // enter
    {8, 8, 127, 0x0E00},         // backspace
    {27, 27, 27, 0x0100},        // escape
    {0, 0, 0, 0},                // kb_char: see key_code
};

// The scan code Alt gives with an ASCII character (letters either case,
// digits, the punctuation keys of the main block), or 0.
uint16_t alt_code(char32_t c);

// The PC key code of a decoded key with extra modifiers, or 0 when the PC has
// no code for it (such keys are dropped).
uint16_t key_code(const keyhit &k, uint8_t extra);

// The longest escape sequence the decoder holds; longer ones are skipped.
constexpr int kd_maxseq = 32;

// The length of the escape sequence at p (ESC followed by '[' or 'O') within
// the n bytes held: its length when complete, 0 when more bytes are needed,
// or -i when the byte at i cannot belong to it (i >= 2).
int seq_length(const unsigned char *p, int n);

// The key of the complete sequence p[0..len) by the xterm grammar and its
// relatives (linux console, rxvt, modifyOtherKeys, CSI u); kb_none if unknown.
keyhit seq_key(const unsigned char *p, int len);

// One key string of the terminal's terminfo entry.
struct termkey {
    std::string seq;
    keyhit key;
};

// Reads the key strings of terminal type term without touching the terminal.
// Returns false (and no keys) when the type is unknown or has no entry.
bool load_termkeys(const char *term, std::vector<termkey> &keys);
