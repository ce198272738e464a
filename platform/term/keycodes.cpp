// The PC key codes of decoded keys: Alt and Ctrl with characters, named keys
// with modifiers.
#include "platform/sys/cp437.h"
#include "platform/term/keytables.h"

namespace
{

// The keyboard rows as the BIOS numbers them, and the punctuation keys Alt
// gives a scan code with on the enhanced keyboard.
struct altrow {
    const char *keys;
    uint16_t first;
};
constexpr altrow alt_rows[] = {
    {"qwertyuiop", 0x10},
    {"asdfghjkl", 0x1E},
    {"zxcvbnm", 0x2C},
    {"1234567890", 0x78},
};
struct altkey {
    char c;
    uint8_t scan;
};
constexpr altkey alt_punct[] = {
    {'-', 0x82}, {'=', 0x83},  {'[', 0x1A}, {']', 0x1B}, {';', 0x27}, {'\'', 0x28},
    {'`', 0x29}, {'\\', 0x2B}, {',', 0x33}, {'.', 0x34}, {'/', 0x35},
};

// Ctrl with a character: letters and the few punctuation keys that have a
// control code. 0 where the PC gives nothing.
uint16_t ctrl_code(char32_t c)
{
    if (c >= 'a' && c <= 'z') return static_cast<uint16_t>(c - 'a' + 1);
    if (c >= 'A' && c <= 'Z') return static_cast<uint16_t>(c - 'A' + 1);
    switch (c) {
    case '@':
    case ' ':
    case '2':
        return 0x0300; // Ctrl-@ is NUL, which the BIOS reports as scan code 3
    case '[':
        return 27;
    case '\\':
        return 28;
    case ']':
        return 29;
    case '^':
    case '6':
        return 30;
    case '_':
    case '-':
        return 31;
    default:
        return 0;
    }
}

// A character typed with modifiers (from a CSI u or modifyOtherKeys report,
// or ESC followed by the character).
uint16_t char_code(char32_t c, uint8_t mods)
{
    switch (c) {
    case 9:
        return key_code({kb_tab, mods, 0}, 0);
    case 10:
    case 13:
        return key_code({kb_enter, mods, 0}, 0);
    case 8:
    case 127:
        return key_code({kb_bksp, mods, 0}, 0);
    case 27:
        return key_code({kb_esc, mods, 0}, 0);
    default:
        break;
    }
    if (mods & km_alt) {
        if (uint16_t a = alt_code(c)) return a;
    }
    if (mods & km_ctrl) return ctrl_code(c);
    if (c == 0) return 0x0300;
    if (c < 32) return static_cast<uint16_t>(c);
    int code = unicode_to_cp437(c);
    return code > 0 ? static_cast<uint16_t>(code) : 0;
}

} // namespace

uint16_t alt_code(char32_t c)
{
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    for (const altrow &r : alt_rows)
        for (const char *k = r.keys; *k; k++)
            if (c == static_cast<unsigned char>(*k))
                return static_cast<uint16_t>((r.first + (k - r.keys)) << 8);
    for (const altkey &k : alt_punct)
        if (c == static_cast<unsigned char>(k.c)) return static_cast<uint16_t>(k.scan << 8);
    return 0;
}

uint16_t key_code(const keyhit &k, uint8_t extra)
{
    uint8_t mods = k.mods | extra;
    if (k.base == kb_char) return char_code(k.ch, mods);
    if (k.base == kb_none || k.base >= kb_count) return 0;
    const pcrow &r = pc_rows[k.base];
    if (mods & km_alt) return r.alt;
    if (mods & km_ctrl) return r.ctrl;
    if (mods & km_shift) return r.shift;
    return r.plain;
}
