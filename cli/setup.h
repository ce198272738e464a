// Bringing up the emulated PC for zorv (headless: no terminal is taken and
// no key is ever read), messages on standard error, and the settings.
#pragma once
#include <cstdio>

struct clictx;

// The headless PC, the real clock, hitkey's messages on standard error, the
// drive map and the heap budget. Returns 0, or 2 after saying why not.
int startpc();

// The settings: the defaults, then the configuration file the program would
// read (-c, else ZORVCNF, else ZORVELIN.CNF); no file at all leaves the
// defaults. Returns 0, or 2 when a file that exists cannot be read.
int readsettings(clictx &ctx);

// "zorv: " and the message (UTF-8 already) and a line end on standard error.
[[gnu::format(printf, 1, 2)]] void climsg(const char *fmt, ...);

// A message of the system (code page 437) on standard error.
void sysmsg(const char *msg);

// The report stream: standard output converted as the screen shows the
// characters (form feeds pass with keepff), or unchanged.
FILE *reportstream(bool cp437, bool keepff);

// Flushes the standard streams; 2 when standard output failed, else status.
int finish(int status);
