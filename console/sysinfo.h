// What start-up learns of the machine once (the date and time, the DOS
// version), and the program's own version.
#pragma once

struct datetime {
    int year, month, day;
    int hour, min, sec;
};

struct sysinfo {
    datetime today = {}; // read once at start-up
    int dosver = 0;      // DOS version x 100 + minor
};
extern sysinfo sys;

constexpr const char *zversion = "3.37";
constexpr const char *zdate = "June 27, 1988";
