// The escape sequences terminals send for keys: where a sequence ends, and
// which key the xterm grammar (and the linux console's and rxvt's variants)
// makes of it.
#include "platform/term/keytables.h"

namespace
{

bool is_param(unsigned char b)
{
    return b >= 0x30 && b <= 0x3F;
}
bool is_inter(unsigned char b)
{
    return b >= 0x20 && b <= 0x2F;
}
bool is_final(unsigned char b)
{
    return b >= 0x40 && b <= 0x7E;
}

// Numeric parameters of a sequence: up to four, each capped, sub-parameters
// (after ':') ignored.
struct params {
    unsigned v[4] = {0, 0, 0, 0};
    int n = 0;
    bool ok = true; // false: private marker or intermediate bytes
};

params read_params(const unsigned char *p, int from, int to)
{
    params r;
    if (from < to && p[from] >= 0x3C) { // '<' '=' '>' '?': private reports
        r.ok = false;
        return r;
    }
    bool sub = false;
    if (from < to) r.n = 1;
    for (int i = from; i < to; i++) {
        unsigned char b = p[i];
        if (b == ';') {
            r.n++;
            sub = false;
        } else if (b == ':') {
            sub = true;
        } else if (b >= '0' && b <= '9') {
            if (!sub && r.n <= 4 && r.v[r.n - 1] < 100000)
                r.v[r.n - 1] = r.v[r.n - 1] * 10 + (b - '0');
        } else {
            r.ok = false;
        }
    }
    // No key has more than four parameters; a longer list is nothing we map.
    if (r.n > 4) r.ok = false;
    return r;
}

// The final letters shared by CSI and SS3 forms.
uint8_t letter_key(unsigned char f)
{
    switch (f) {
    case 'A':
        return kb_up;
    case 'B':
        return kb_down;
    case 'C':
        return kb_right;
    case 'D':
        return kb_left;
    case 'E':
        return kb_begin;
    case 'F':
        return kb_end;
    case 'H':
        return kb_home;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        return static_cast<uint8_t>(kb_f1 + (f - 'P'));
    default:
        return kb_none;
    }
}

// CSI n ~ numbers. 25..34 are the VT220's F13..F20, which the linux console
// sends for Shift-F1..Shift-F8.
keyhit tilde_key(unsigned n)
{
    switch (n) {
    case 1:
    case 7:
        return {kb_home, 0};
    case 2:
        return {kb_ins, 0};
    case 3:
        return {kb_del, 0};
    case 4:
    case 8:
        return {kb_end, 0};
    case 5:
        return {kb_pgup, 0};
    case 6:
        return {kb_pgdn, 0};
    case 25:
    case 26:
        return {static_cast<uint8_t>(kb_f1 + n - 25), km_shift};
    case 28:
    case 29:
        return {static_cast<uint8_t>(kb_f1 + n - 26), km_shift};
    default:
        break;
    }
    if (n >= 11 && n <= 15) return {static_cast<uint8_t>(kb_f1 + n - 11), 0};
    if (n >= 17 && n <= 21) return {static_cast<uint8_t>(kb_f1 + n - 12), 0};
    if (n == 23 || n == 24) return {static_cast<uint8_t>(kb_f1 + n - 13), 0};
    if (n >= 31 && n <= 34) return {static_cast<uint8_t>(kb_f1 + n - 27), km_shift};
    return {};
}

// CSI n ~, with xterm's modifier, or rxvt's ^ (Ctrl) $ (Shift) @ (both).
keyhit csi_tilde(const params &a, unsigned char f)
{
    if (a.n == 0) return {};
    if (f == '~' && a.v[0] == 27) // modifyOtherKeys: CSI 27 ; m ; char ~
        return a.n >= 3 ? keyhit{kb_char, xterm_mods(a.v[1]), a.v[2]} : keyhit{};
    keyhit k = tilde_key(a.v[0]);
    if (k.base == kb_none) return k;
    if (f == '~') {
        if (a.n >= 2) k.mods |= xterm_mods(a.v[1]);
        return k;
    }
    if (a.n != 1) return {};
    k.mods |= f == '^' ? km_ctrl : f == '$' ? km_shift : km_ctrl | km_shift;
    return k;
}

keyhit csi_key(const unsigned char *p, int len)
{
    unsigned char f = p[len - 1];
    if (p[2] == '[') // linux console F1..F5: CSI [ A .. CSI [ E
        return len == 4 && f >= 'A' && f <= 'E' ? keyhit{static_cast<uint8_t>(kb_f1 + f - 'A'), 0}
                                                : keyhit{};
    params a = read_params(p, 2, len - 1);
    if (!a.ok) return {};
    if (f == '~' || f == '^' || f == '$' || f == '@') return csi_tilde(a, f);
    if (f == 'u') // CSI char ; m u
        return a.n >= 1 ? keyhit{kb_char, xterm_mods(a.v[1]), a.v[0]} : keyhit{};
    if (a.n == 0 && f >= 'a' && f <= 'd') // rxvt's shifted arrows
        return {letter_key(static_cast<unsigned char>(f - 'a' + 'A')), km_shift};
    if (a.n == 0 && f == 'G') // the linux console's keypad middle key
        return {kb_begin, 0};
    uint8_t base = f == 'Z' ? static_cast<uint8_t>(kb_tab) : letter_key(f);
    uint8_t mods = f == 'Z' ? km_shift : 0;
    if (base == kb_none) return {};
    if (a.n == 0 || (a.n == 1 && a.v[0] == 1)) return {base, mods};
    if (a.n == 2 && a.v[0] <= 1) return {base, static_cast<uint8_t>(mods | xterm_mods(a.v[1]))};
    return {};
}

// SS3 forms: cursor and function keys (an optional parameter carries the
// modifier, as older konsole and VTE send it), rxvt's Ctrl-arrows and the
// application keypad.
keyhit ss3_key(const unsigned char *p, int len)
{
    unsigned char f = p[len - 1];
    params a = read_params(p, 2, len - 1);
    if (!a.ok) return {};
    uint8_t mods = a.n > 0 ? xterm_mods(a.v[a.n - 1]) : 0;
    if (uint8_t base = letter_key(f)) return {base, mods};
    if (f >= 'a' && f <= 'd')
        return {letter_key(static_cast<unsigned char>(f - 'a' + 'A')), km_ctrl};
    if (f == 'M') return {kb_enter, mods};
    if (f == 'I') return {kb_tab, mods};
    if (f >= 'p' && f <= 'y') return {kb_char, mods, static_cast<char32_t>('0' + f - 'p')};
    static constexpr char keypad[] = "*+,-./"; // SS3 j .. SS3 o
    if (f >= 'j' && f <= 'o') return {kb_char, mods, static_cast<char32_t>(keypad[f - 'j'])};
    if (f == 'X') return {kb_char, mods, '='};
    return {};
}

} // namespace

int seq_length(const unsigned char *p, int n)
{
    int i = 2;
    if (p[1] == '[') {
        if (n <= 2) return 0;
        if (p[2] == '[') // CSI [ letter
            return n < 4 ? 0 : (p[3] >= 0x20 && p[3] <= 0x7E) ? 4 : -3;
        if (p[2] == 'M') { // a mouse report: CSI M and three bytes
            for (i = 3; i < n && i < 6; i++)
                if (p[i] < 0x20 || p[i] == 0x7F) return -i;
            return n < 6 ? 0 : 6;
        }
        while (i < n && is_param(p[i]))
            i++;
        while (i < n && is_inter(p[i]) && p[i] != '$')
            i++;
        if (i == n) return 0;
        return (p[i] == '$' || is_final(p[i])) ? i + 1 : -i;
    }
    while (i < n && is_param(p[i]))
        i++;
    if (i == n) return 0;
    return is_final(p[i]) ? i + 1 : -i;
}

keyhit seq_key(const unsigned char *p, int len)
{
    if (len < 3) return {};
    return p[1] == '[' ? csi_key(p, len) : ss3_key(p, len);
}
