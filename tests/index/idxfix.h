// Test helpers for indexing: the environment set as the tests need it, shell
// commands for the fixture tools, host files, the screen as text, and a fresh
// console and catalogue in this process.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/drives/drivemap.h"
#include "tests/console/screenfix.h"
#include "tests/harness/session.h"
#include "tests/index/catbuild.h"
#include "tests/support/files.h"
#include "tests/support/shell.h"
#include "console/conmode.h"

namespace idxfix
{

// Every variable the program reads, set for this process; drives maps the
// letters (ZORVDRIVES syntax). The drive map is read again on next use.
inline void setenvs(const std::string &drives)
{
    setenv("TERM", "xterm", 1);
    setenv("ZORVDRIVES", drives.c_str(), 1);
    setenv("ZORVCLOCK", "1988-07-01 09:00:00", 1);
    unsetenv("ZORVCNF");
    unsetenv("ZORVDIR");
    unsetenv("ZORVHEAP");
    unsetenv("ZORVARCHIVES");
    unsetenv("COMSPEC");
    unsetenv("SHELL");
    drivemap_reset();
}

// The session environment for the same drive map.
inline std::vector<std::pair<std::string, std::string>> sessionenv(const std::string &drives)
{
    return {
        {"TERM", "xterm"}, {"ZORVDRIVES", drives}, {"ZORVCNF", ""}, {"COMSPEC", ""}, {"SHELL", ""}};
}

// Shell and host-file helpers (tests/support/shell.h, files.h).
inline std::string sh(const std::string &cmd, bool check = true)
{
    return support::sh(cmd, check);
}
inline std::string quote(const std::string &s)
{
    return support::q(s);
}
inline void writefile(const std::string &path, const std::string &bytes)
{
    support::writefile(path, bytes);
}
using support::readfile;

// The whole in-process screen, rows joined by '\n'.
inline std::string screen()
{
    std::string s;
    for (int r = 0; r < conset.rows; r++)
        s += screenfix::row(r) + "\n";
    return s;
}

// A fresh console and an empty catalogue in this process.
inline void fresh(uint16_t files = 400, uint16_t subdirs = 60, uint16_t disks = 20)
{
    support::resetall();
    screenfix::fresh(0);
    catbuild::fresh(files, subdirs, disks);
}

} // namespace idxfix
