// One routine that puts every record of the program back as a freshly started
// program has it, for in-process tests and for session children that run a
// routine on their own.
#pragma once
#include <cstddef>

namespace support
{

// Releases what the records own (the catalogue's tables and texts, the
// database and configuration names, the exceptions list, the message buffer,
// the report's criteria), then gives cat, cfg, conset, scr, sys, cbrk, scan,
// the report records, the date order and escaped their start values, the
// emulated PC a freshly booted screen, console and drive map, and the heap
// its budget (ZORVHEAP, else the default). Nothing is printed. Returns the
// heap bytes still in use: what no record owns (a test's own allocation, or
// a leak).
size_t resetall();

// The console's part of resetall, for tests that keep their catalogue and
// message buffer across it: the settings (cfg released, conset), scr, sys,
// cbrk, escaped, the date order, and the emulated PC's screen and console.
void resetconsole();

} // namespace support
