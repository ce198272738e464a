// Test helpers for the listing lines: the catalogue of the listing example
// (disk SYSTEM) with a second disk, the settings of a started program, and
// the line buildline leaves in msgbuf.
#pragma once
#include <string>

#include "catalog/catalog.h"
#include "console/msgbuf.h"
#include "tests/report/output_fix.h"
#include "tests/support/dosstamp.h"

namespace linesfix
{

using support::dosdate;
using support::dostime;

// The file indices of the catalogue below.
enum : uint16_t { sysvol, command, utildir, readme, tools, grep, gamesvol, command2, big, note };

// Disk SYSTEM as the listing example has it, and a disk GAMES with a second
// COMMAND.COM, a file of 123456789 bytes dated in month 0, and a file with
// a comment and a category.
inline void examplecat()
{
    catbuild::fresh();
    catbuild::disk("SYSTEM")
        .file("COMMAND", "COM", 8192, dosdate(1987, 3, 17))
        .dir("\\UTIL")
        .file("README", "", 1234, dosdate(1988, 11, 2))
        .file("TOOLS", "ARC", 4821, dosdate(1988, 6, 1))
        .member("GREP", "EXE", 1534, dosdate(1988, 5, 30))
        .done('Y');
    catbuild::disk("GAMES")
        .file("COMMAND", "COM", 8192, dosdate(1987, 3, 17))
        .file("BIG", "DAT", 123456789, static_cast<uint16_t>(7 << 9 | 0 << 5 | 5))
        .file("NOTE", "TXT", 10, dosdate(1988, 1, 2), "hello there", "Letters")
        .done('N');
    cat.filetab[command].time = dostime(12, 0, 0);
    cat.filetab[readme].time = dostime(9, 30, 14);
    cat.filetab[tools].time = dostime(18, 2, 40);
    cat.filetab[grep].time = dostime(22, 14, 6);
    cat.filetab[command2].time = dostime(12, 0, 0);
    cat.filetab[big].time = 0;
    cat.filetab[note].time = dostime(8, 1, 2);
}

// Settings and output state of a started program, with the catalogue.
inline void setup()
{
    screenfix::fresh(0);
    setdateorder();
    out = outstate{};
    lst = liststate{};
    sys.today = {1988, 12, 3, 9, 5, 0};
    examplecat();
}

inline void nameonly()
{
    cfg.prsize = cfg.prdate = cfg.prtime = cfg.prsecs = cfg.prvol = cfg.prsubdir = 0;
    cfg.prarcname = cfg.prcomment = cfg.prcateg = 0;
}

inline std::string built(uint16_t i)
{
    buildline(i);
    return msgbuf;
}

inline std::string blanks(int n)
{
    return std::string(static_cast<size_t>(n), ' ');
}

} // namespace linesfix
