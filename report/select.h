// The selection of files for the reports and the comment editor: the option
// dialogue getsel, the test of one file rejectfile, and the state they keep.
// The result is cat.sellist / cat.nsel.
#pragma once
#include <cstdint>

struct specnode;

struct selstate {
    int16_t selopts[16] = {1}; // the option numbers as typed, in typed order
    uint16_t nopts = 1;        // how many of them
    int selflag[16] = {};      // set for each option in force in the current selection
    uint16_t earliest = 0;     // option 6 bounds, DOS packed dates
    uint16_t latest = 0;
    uint32_t minsize = 0; // option 7 bounds
    uint32_t maxsize = 1000000;
    int skipid = 0; // ID records are rejected (B, U and ^U)

    // Criterion values, alive only during one getsel.
    specnode *selspec = nullptr; // option 1
    specnode *rejspec = nullptr; // option 11
    char *subpat = nullptr;      // 2
    char *diskpat = nullptr;     // 3
    char *compat = nullptr;      // 4
    char *catpat = nullptr;      // 5
    char *subrej = nullptr;      // 12
    char *diskrej = nullptr;     // 13
    char *comrej = nullptr;      // 14
    char *catrej = nullptr;      // 15
};
extern selstate sel;

// Builds a new selection into cat.sellist / cat.nsel. reuse 0 shows the
// option menu and reads a new option list; otherwise the remembered options
// are used and only their values are asked. Returns 0 when at least one file
// was selected, 1 when abandoned, refused or nothing matched.
int getsel(int reuse);

// 1 when file i fails the criteria in force, 0 when it passes.
int rejectfile(uint16_t i);

// Resets the remembered options to the single option 1 (every file report
// starts so).
void selreset();
