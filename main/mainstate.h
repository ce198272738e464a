// State owned by the main program: menu bookkeeping, the date read at
// start-up, the command-line names and the Ctrl-Break flag.
#pragma once

struct datetime {
    int year, month, day;
    int hour, min, sec;
};

struct mainstate {
    int menushown = 0;        // menu and prompt are on the screen
    int belowused = 0;        // output may stand below the prompt
    int skipid = 0;           // the selection rejects ID records
    datetime today = {};      // read once at start-up
    int dosver = 0;           // DOS version x 100 + minor
    char *cfgname = nullptr;  // configuration file named on the command line
    char *dbname = nullptr;   // database file name
    int dbarg = 0;            // a database argument was given: load without asking
    volatile int aborted = 0; // set by Ctrl-Break and by Ctrl-C at --More--
};
extern mainstate ms;

// The program: start-up, then the menu loop. Leaves through pc_exit.
[[noreturn]] void zmain(int argc, char **argv);

// Leaves the program: console mode given back, video mode reset, screen cleared.
[[noreturn]] void leave(int status);

constexpr const char *zversion = "3.37";
constexpr const char *zdate = "June 27, 1988";
