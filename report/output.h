// Output destinations of the reports: the destination dialogue getout, the
// overwrite check, export fields, "Ready printer", and the stream checks
// every report makes.
#pragma once
#include <cstdint>

struct outstate {
    char outdest = 'S';      // 'P' printer, 'S' screen, 'D' disk file, 'E' export file
    int exporting = 0;       // export records are written
    int headers = 1;         // page titles and column headings are written
    char fieldsep = ',';     // export field separator
    uint16_t pagelen = 60;   // lines per page of this report (63000: unlimited)
    uint16_t curmargin = 0;  // left margin of this report
    uint16_t pagewidth = 80; // usable line width (63000: unlimited)
    int opened = 0;          // scr.outfp is the printer or disk file getout opened
};
extern outstate out;

constexpr uint16_t unlimited = 63000;

// Asks for the destination (or takes the screen when forcescreen is set),
// sets the geometry and opens scr.outfp. The caller fills pagelen,
// curmargin and pagewidth from the settings first. Returns 0 when the
// report may start, 1 when it is to be abandoned.
int getout(int forcescreen, int scrgeom, int allowexport);

// getout's three flags, each 0 or 1: go_screen takes the screen without
// asking (the find reports); go_screengeom gives a screen report the screen's
// size, go_callergeom keeps the caller's; go_export offers the export file.
constexpr int go_ask = 0, go_screen = 1;
constexpr int go_callergeom = 0, go_screengeom = 1;
constexpr int go_noexport = 0, go_export = 1;

// 0 when name may be written (new, or the user agreed to overwrite), else 1.
int okwrite(const char *name);

// One export field: fieldsep, then the text, quoted when it holds the
// separator or a double quote.
void expfield(const char *text, int toscreen);

// "Ready printer" on the bottom line, a key, the line cleared.
void readyprt();

// 1 when the output stream has a write error: the stream is closed, outfp is
// standard output again and "Output error (full disk?)" was shown. 0 on the
// screen or when all is well.
int outcheck();

// The end of a report: on the screen mainwait; otherwise the final form feed
// and carriage return (headers set, pagepause not), then the stream closed.
// A failed write or close shows "Output error (full disk?)". outfp is
// standard output again afterwards. Nothing is done for a stream that an
// earlier check already closed.
void outend();

// Closes the report's stream without the ending (after an error or abort
// path that wrote its own); outfp is standard output again.
void outclose();

// 1 when the user wants to stop the report: when cbrk.aborted is set,
// "Abort printing (Y/N)? " is asked; No clears the flag and returns 0.
int abortchk();
