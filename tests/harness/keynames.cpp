// Key names of the session scripts and their PC key codes.
#include "tests/harness/keynames.h"

#include <cstring>

namespace
{

// Turns script tokens into key entries by trying their meanings in a fixed order: the "ahead:"
// prefix, "break", a key name, and last plain text typed one character at a time. Keys that stand
// for a character use its code, while the others carry a scan code in the high byte and zero in
// the low byte. fkey serves the plain, Shift and Alt function keys alike, each with its own base.
struct namedkey {
    const char *name;
    int code;
};

// name           code
const namedkey fixedkeys[] = {
    {"Enter", 13},          {"Esc", 27},          {"Bksp", 8},       {"Tab", 9},
    {"Space", 32},          {"Ctrl-Enter", 10},   {"F11", 0x8500},   {"F12", 0x8600},
    {"Ctrl-F4", 0x6100},    {"Home", 0x4700},     {"End", 0x4F00},   {"Up", 0x4800},
    {"Down", 0x5000},       {"Left", 0x4B00},     {"Right", 0x4D00}, {"PgUp", 0x4900},
    {"PgDn", 0x5100},       {"Ins", 0x5200},      {"Del", 0x5300},   {"Ctrl-Left", 0x7300},
    {"Ctrl-Right", 0x7400}, {"Ctrl-End", 0x7500},
};

// Scan codes of the letter keys A..Z (the Alt+letter codes).
constexpr int letterscan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// F1..F10 with no modifier, Shift and Alt start at these scan codes.
int fkey(const std::string &rest, int base)
{
    if (rest.size() < 2 || rest[0] != 'F') return -1;
    int n = 0;
    for (size_t i = 1; i < rest.size(); i++) {
        if (rest[i] < '0' || rest[i] > '9') return -1;
        n = n * 10 + (rest[i] - '0');
    }
    if (n < 1 || n > 10) return -1;
    // The scan codes are consecutive, so F3 gives 0x3D00 from base 0x3B and 0x5600 from base 0x54.
    return (base + n - 1) << 8;
}

bool startswith(const std::string &s, const char *p)
{
    return s.compare(0, strlen(p), p) == 0;
}

} // namespace

int keyname_code(const std::string &name)
{
    for (const namedkey &k : fixedkeys)
        if (name == k.name) return k.code;
    // F11 and F12 never get this far, as the table above has them; fkey itself refuses numbers
    // above 10.
    if (int f = fkey(name, 0x3B); f >= 0) return f;
    if (startswith(name, "Shift-")) return fkey(name.substr(6), 0x54);
    if (startswith(name, "Alt-")) {
        std::string rest = name.substr(4);
        // Capitals only: "Alt-B" gives 0x3000, while "Alt-b" ends as -1 and keyscript would type
        // it as text.
        if (rest.size() == 1 && rest[0] >= 'A' && rest[0] <= 'Z')
            return letterscan[rest[0] - 'A'] << 8;
        if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '9')
            return (0x78 + rest[0] - '1') << 8;
        // The zero key follows 9 in scan code order but precedes 1 as a character, so the formula
        // above would give 0x77 for it.
        if (rest == "0") return 0x81 << 8;
        return fkey(rest, 0x68);
    }
    if (startswith(name, "Ctrl-") && name.size() == 6 && name[5] >= 'A' && name[5] <= 'Z')
        return name[5] - 'A' + 1;
    return -1;
}

std::vector<hlkey> keyscript(const std::vector<std::string> &tokens)
{
    std::vector<hlkey> out;
    for (const std::string &t : tokens) {
        uint8_t how = hl_atread;
        std::string body = t;
        if (startswith(t, "ahead:")) {
            how = hl_ahead;
            body = t.substr(6);
        }
        if (body == "break") {
            out.push_back({3, hl_break});
            continue;
        }
        // Names win over text: "Up" is one key, "up" is two letters.
        if (int code = keyname_code(body); code >= 0) {
            out.push_back({static_cast<uint16_t>(code), how});
            continue;
        }
        // The unsigned step keeps a byte such as 0xE9 from becoming 0xFFE9 where char is signed.
        for (char c : body)
            out.push_back({static_cast<unsigned char>(c), how});
    }
    return out;
}
