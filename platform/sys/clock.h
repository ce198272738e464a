// The system clock: local time, optionally started at a fixed moment
// (ZORVCLOCK), and the headless clock that moves one second per reading.
#pragma once
#include <cstdint>

struct clockstate {
    bool ready = false;
    bool headless = false; // one second per time reading
    int64_t offset = 0;    // seconds added to the host clock (ZORVCLOCK)
    int64_t fixed = 0;     // headless: the moment of the last time reading
    bool read = false;     // headless: a time reading was made
    int64_t lastread = 0;  // monotonic ns of the last host time reading
};
extern clockstate clk;

// Parses "YYYY-MM-DD HH:MM:SS" as local time into seconds since the epoch.
// Returns false for anything else.
bool clock_parse(const char *s, int64_t *t);

// Switches to the headless clock (from ZORVCLOCK, else from now).
void clock_setheadless();

// The packed DOS date and time of a host time (seconds since the epoch) in
// local time, clamped to 1980-2107: how host files and archive members are
// stamped.
void dosstamp(int64_t host, uint16_t *date, uint16_t *time);
