// Test helpers for the keyboard routines: a routine run in a forked child on
// the headless console with a key script, its result written on a row of
// its own together with a log of the bells rung between key reads.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "config/config.h"
#include "console/input.h"
#include "platform/headless.h"
#include "platform/heap.h"
#include "platform/pc.h"
#include "tests/console/screenfix.h"
#include "tests/harness/session.h"

namespace keyfix
{

constexpr int resultrow = 23; // row 24 is the bottom row hitkey may use

// One character per blocking key read: '!' when a bell rang since the read
// before, '.' when none did. The last character covers the time after the
// last read.
inline std::string &bells()
{
    static std::string log;
    return log;
}

inline void logbell()
{
    bells() += ansi.bell ? '!' : '.';
    ansi.bell = false;
}

struct result {
    screenshot shot;
    std::string value; // what the body returned, "" when the run ended early
    std::string bells; // the bell log (see bells())
};

// Runs body in screen mode `mode` with the default categories. The body
// starts with the cursor at the top left and returns a short text.
inline result run(int mode, const std::vector<std::string> &keys,
                  const std::function<std::string()> &body)
{
    session s;
    s.keys = keys;
    s.timeout_s = 20;
    screenshot shot = run_child(s, [&] {
        screenfix::fresh(mode);
        categories(0);
        bells().clear();
        hl_setframehook(logbell);
        std::string out = body();
        logbell();
        curpos(0, resultrow, 1);
        putmsg(("=" + out + "|" + bells()).c_str(), 1);
        pc_exit(0);
    });
    result r{shot, "", ""};
    std::string line = shot.row(resultrow);
    size_t bar = line.rfind('|');
    if (!line.empty() && line[0] == '=' && bar != std::string::npos) {
        r.value = line.substr(1, bar - 1);
        r.bells = line.substr(bar + 1);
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
