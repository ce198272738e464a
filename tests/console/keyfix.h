// Test helpers for the keyboard routines: a routine run in a forked child on
// the headless console with a key script; its result, a log of the bells rung
// between key reads and the cursor at the first read come back as values.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "config/config.h"
#include "console/input.h"
#include "platform/term/headless.h"
#include "platform/sys/heap.h"
#include "platform/sys/pc.h"
#include "tests/console/screenfix.h"
#include "tests/harness/session.h"

namespace keyfix
{

constexpr int resultrow = 23; // rows above it are the routine's; 24 is hitkey's

// One character per blocking key read: '!' when a bell rang since the read
// before, '.' when none did. The last character covers the time after the
// last read.
inline std::string &bells()
{
    static std::string log;
    return log;
}

// Where the hardware cursor stood at the first key read, and the character
// under it ('_' for a blank): "row,col,c".
inline std::string &firstcursor()
{
    static std::string at;
    return at;
}

// The frame hook: the run keeps its own logs instead of the harness frames.
inline void logbell()
{
    bells() += ansi.bell ? '!' : '.';
    ansi.bell = false;
    if (firstcursor().empty()) {
        int cell = hl_cursor(hl_visible());
        char under = static_cast<char>(hl_cells(hl_visible())[cell] & 0xFF);
        if (under == ' ') under = '_';
        firstcursor() = std::to_string(cell / 80) + "," + std::to_string(cell % 80) + "," + under;
    }
}

struct result {
    screenshot shot;
    std::string value;  // what the body returned, "" when the run ended early
    std::string bells;  // the bell log (see bells())
    std::string cursor; // the cursor at the first key read (see firstcursor())
};

// Runs body in screen mode `mode` with the default categories. The body
// starts with the cursor at the top left and returns a short text. The
// harness's frames are replaced by the bell and cursor logs.
inline result run(int mode, const std::vector<std::string> &keys,
                  const std::function<std::string()> &body)
{
    session s;
    s.keys = keys;
    s.timeout_s = 20;
    screenshot shot = run_child(s, [&] {
        screenfix::fresh(mode);
        categories(cats_init);
        bells().clear();
        firstcursor().clear();
        hl_setframehook(logbell);
        std::string out = body();
        std::string at = firstcursor();
        logbell();
        result_put("value", out);
        result_put("bells", bells());
        result_put("cursor", at);
        pc_exit(0);
    });
    result r{shot, "", "", ""};
    if (shot.has("value")) {
        r.value = shot.value<std::string>("value");
        r.bells = shot.value<std::string>("bells");
        r.cursor = shot.value<std::string>("cursor");
    }
    return r;
}

// The text getname returned, or "(none)", and the escaped flag.
inline std::string named(char *t)
{
    std::string s = t ? t : "(none)";
    zfree(t);
    return s + " esc=" + std::to_string(escaped);
}

} // namespace keyfix
