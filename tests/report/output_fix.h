// Test helpers for the report output: a routine run on the headless console
// in a fresh folder (C:'s current folder), with the settings, a catalogue and
// the printer sink set up as a started program has them; the routine's
// result comes back through a file in that folder.
#pragma once
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "config/config.h"
#include "console/sysinfo.h"
#include "platform/drives/drivemap.h"
#include "platform/sys/pc.h"
#include "report/lines.h"
#include "report/output.h"
#include "tests/console/screenfix.h"
#include "tests/harness/session.h"
#include "tests/index/catbuild.h"
#include "tests/support/files.h"

namespace outfix
{

struct result {
    screenshot shot;
    std::string value; // what the body returned ("" when the run ended before)
    std::string dir;   // the run's folder
};

using support::readfile;

// Settings, output state and catalogue of a freshly started program (screen
// mode 0, DOS 5.00, the clock at 9:05 on 3 December 1988).
inline void fresh(int mode = 0)
{
    screenfix::fresh(mode);
    sys.dosver = 500;
    sys.today = {1988, 12, 3, 9, 5, 0};
    setdateorder();
    out = outstate{};
    lst = liststate{};
    catbuild::fresh();
    drivemap_reset();
}

// Runs body in build/test-tmp/<name>. ZORVPRN names <dir>/PRN.OUT unless env
// gives it; A: and B: are empty drives. mode is the screen mode.
inline result run(const std::string &name, const std::vector<std::string> &keys,
                  const std::function<std::string()> &body,
                  std::vector<std::pair<std::string, std::string>> env = {}, int mode = 0)
{
    session s;
    s.cwd = scratchdir(name);
    s.keys = keys;
    s.timeout_s = 20;
    s.env = {{"ZORVDRIVES", "A=;B="}, {"MTOOLSRC", "/dev/null"}, {"ZORVPRN", s.cwd + "/PRN.OUT"}};
    for (auto &e : env)
        s.env.push_back(e);
    screenshot shot = run_child(s, [&] {
        fresh(mode);
        std::string v = body();
        std::ofstream(s.cwd + "/result", std::ios::binary) << v;
        pc_exit(0);
    });
    return {shot, readfile(s.cwd + "/result"), s.cwd};
}

// Bytes shown with their control characters named: CR as <CR>, LF as <LF>
// and so on, for comparing files.
inline std::string shown(const std::string &s)
{
    std::string r;
    for (char c : s) {
        if (c == '\r')
            r += "<CR>";
        else if (c == '\n')
            r += "<LF>\n";
        else if (c == '\f')
            r += "<FF>";
        else
            r += c;
    }
    return r;
}

} // namespace outfix
