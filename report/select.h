// The selection of files for the reports and the comment editor: the option
// dialogue getsel, the test of one file rejectfile, and the state they keep.
// The result is cat.sellist / cat.nsel.
#pragma once
#include <cstdint>
#include <span>

struct specnode;
struct filerec;
struct catalogue;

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

// The same test for file i of catalogue c. It reads only c, the selection
// and the settings, so several catalogues may be tested at once.
int rejectfilein(const catalogue &c, uint16_t i);

// The files of catalogue c that the selection keeps (rejectfilein), in
// order, into c.sellist, and their number into c.nsel. It reads only c and
// the selection, so that catalogues may be selected on several threads.
void selectfilesin(catalogue &c);

// Resets the remembered options to the single option 1 (every file report
// starts so).
void selreset();

// Asks for the values of option n (1..15) into sel. Returns 0, or 1 when the
// user abandoned the question.
int askvalues(int n);

// Releases the criterion values of sel and sets them to null.
void freevalues();

// Reads "MM/DD/YY" (a four-digit year 1980..2107 is taken too) into a packed
// DOS date. Returns 0, or 1 when the text is not three numbers separated by
// slashes or a part is out of range (month 1..12, day 1..31).
int parsedate(const char *text, uint16_t *packed);

// The step the selection and sort dialogues share: the menu lines, the prompt
// and "ESC to abort:", then the option line (getname, 79 bytes, upper-cased).
// Returns 1 when the line was abandoned (ESC, or no memory for it); else 0
// with *line the typed text (owned, zfree it) or nullptr for an empty line.
int askoptline(std::span<const char *const> menu, const char *prompt, char **line);

// Splits line at runs of commas and blanks into at most max signed numbers
// (each token read as a decimal number: optional sign, leading digits; a
// number beyond 16 bits is held at the nearest limit). Returns the count, or
// -1 after showing toomany (a token beyond max) or badfmt (which takes the
// token as "%.*s") for a token that does not begin with a number.
int optlist(const char *line, int16_t *out, int max, const char *toomany, const char *badfmt);

// Record look-ups shared by the selection and the sort. A member of an .ARC
// file is placed by that file: arcowner is the record of the .ARC file that
// contains f, or f itself.
const filerec &arcowner(const filerec &f);

// The subdirectory path of arcowner(f), or null when the record points
// outside the subdirectory table.
const char *dirpath(const filerec &f);

// The 11-character volume name of f's disk, or "" outside the disk table.
const char *volname(const filerec &f);

// The same look-ups in catalogue c, for a record of c (the three above look
// in cat).
const filerec &arcowner(const catalogue &c, const filerec &f);
const char *dirpath(const catalogue &c, const filerec &f);
const char *volname(const catalogue &c, const filerec &f);
