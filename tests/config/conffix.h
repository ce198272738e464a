// Test helpers for sessions that need a configuration file: the program run
// once in a folder to save its default settings there, and the byte offsets
// of the default file's items.
#pragma once
#include <string>

#include "tests/catalog/dbfix.h"
#include "tests/harness/session.h"

namespace conffix
{

// Offsets in the default file: 10 magic, 2 drives, 63 bytes of categories.
constexpr size_t flagsat = 75;
constexpr size_t makebakat = flagsat + 3;
constexpr size_t wordsat = flagsat + 20 + 10;

// A session in dir, C:'s current folder, with ZORVCNF naming that folder.
inline session in(const std::string &dir)
{
    session s;
    s.cwd = dir;
    s.env = {{"ZORVCNF", "C:"}};
    return s;
}

// The name the program gives the configuration file in such a session.
constexpr const char *cfgname = "C:ZORVELIN.CNF";

// Runs the program in dir without a configuration file and saves the
// defaults under the default name; returns the file's bytes.
inline std::string savedefaults(const std::string &dir, screenshot *out = nullptr)
{
    session s = in(dir);
    s.keys = {"Enter", "n", "y", "Enter"};
    screenshot sh = run_session(s);
    if (out) *out = sh;
    return dbfix::readfile(dir + "/ZORVELIN.CNF");
}

// The saved defaults with one byte changed.
inline void patchbyte(const std::string &dir, size_t at, char c)
{
    std::string data = dbfix::readfile(dir + "/ZORVELIN.CNF");
    data[at] = c;
    dbfix::spill(dir + "/ZORVELIN.CNF", data);
}

} // namespace conffix
