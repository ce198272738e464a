// Reads the key strings of a terminal type from the terminfo database
// (libtinfo) without initialising or writing to the terminal.
#include "platform/term/keytables.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <term.h>

namespace
{

struct capkey {
    const char *cap;
    keyhit key;
};

// Capabilities every entry may have; kf13 and up are added by number below.
constexpr capkey caps[] = {
    {"kcuu1", {kb_up, 0}},
    {"kcud1", {kb_down, 0}},
    {"kcub1", {kb_left, 0}},
    {"kcuf1", {kb_right, 0}},
    {"khome", {kb_home, 0}},
    {"kend", {kb_end, 0}},
    {"kpp", {kb_pgup, 0}},
    {"knp", {kb_pgdn, 0}},
    {"kich1", {kb_ins, 0}},
    {"kdch1", {kb_del, 0}},
    {"kb2", {kb_begin, 0}},
    {"kcbt", {kb_tab, km_shift}},
    {"kent", {kb_enter, 0}},
    // extended names (ncurses' user-defined capabilities, where present)
    {"kLFT5", {kb_left, km_ctrl}},
    {"kRIT5", {kb_right, km_ctrl}},
    {"kUP5", {kb_up, km_ctrl}},
    {"kDN5", {kb_down, km_ctrl}},
    {"kHOM5", {kb_home, km_ctrl}},
    {"kEND5", {kb_end, km_ctrl}},
    {"kPRV5", {kb_pgup, km_ctrl}},
    {"kNXT5", {kb_pgdn, km_ctrl}},
    {"kIC5", {kb_ins, km_ctrl}},
    {"kDC5", {kb_del, km_ctrl}},
    {"kLFT3", {kb_left, km_alt}},
    {"kRIT3", {kb_right, km_alt}},
    {"kUP3", {kb_up, km_alt}},
    {"kDN3", {kb_down, km_alt}},
    {"kHOM3", {kb_home, km_alt}},
    {"kEND3", {kb_end, km_alt}},
};

// Adds one capability if the entry has it. Strings that do not start with ESC
// are left out: single control bytes (Backspace, Delete as DEL) keep the
// meaning the decoder gives them.
void addcap(std::vector<termkey> &keys, const char *cap, keyhit key)
{
    const char *s = tigetstr(cap);
    if (s == nullptr || s == reinterpret_cast<const char *>(-1)) return;
    size_t n = strlen(s);
    if (n < 2 || s[0] != '\x1b') return;
    keys.push_back({std::string(s, n), key});
}

// The function keys. Most terminals number the shifted keys from kf13
// (Shift-F1 is kf13, Shift-F12 kf24); rxvt's Shift-F1 and Shift-F2 are its
// F11 and F12, so its shifted keys start at kf11 and kf13 is Shift-F3.
void addfkeys(std::vector<termkey> &keys, const char *term)
{
    char cap[16];
    for (int i = 1; i <= 12; i++) {
        snprintf(cap, sizeof cap, "kf%d", i);
        addcap(keys, cap, {static_cast<uint8_t>(kb_f1 + i - 1), 0});
    }
    bool rxvt = strncmp(term, "rxvt", 4) == 0;
    int first = rxvt ? 3 : 1;
    int last = rxvt ? 10 : 12;
    for (int f = first; f <= last; f++) {
        snprintf(cap, sizeof cap, "kf%d", f + (rxvt ? 10 : 12));
        addcap(keys, cap, {static_cast<uint8_t>(kb_f1 + f - 1), km_shift});
    }
}

} // namespace

bool load_termkeys(const char *term, std::vector<termkey> &keys)
{
    keys.clear();
    if (term == nullptr || *term == 0) return false;
    // setupterm replaces the current terminal of libtinfo: keep whatever
    // another part of the program set up, and hand it back afterwards.
    int fd = open("/dev/null", O_RDWR | O_CLOEXEC);
    TERMINAL *before = cur_term;
    int err = 0;
    int rc = setupterm(term, fd >= 0 ? fd : -1, &err);
    TERMINAL *mine = cur_term;
    bool ok = rc == 0 && err == 1 && mine != before;
    if (ok) {
        for (const capkey &c : caps)
            addcap(keys, c.cap, c.key);
        addfkeys(keys, term);
    }
    if (mine != before) {
        set_curterm(before);
        if (mine != nullptr) del_curterm(mine);
    }
    if (fd >= 0) close(fd);
    return ok;
}
