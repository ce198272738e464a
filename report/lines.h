// The lines of the file listings: the file line and the ID-record line, the
// placement of comment and category, writing one entry, and the page heading
// listhdr.
#pragma once
#include <cstdint>

struct filerec;

// The six numbers of a packed DOS date and time.
struct dtparts {
    int day, month, year; // year: two digits
    int hour, min, sec;
};

// Month names, index 0 "illegal month", 1..12 "January".."December".
extern const char *const monthname[13];

// The name of month m, "illegal month" outside 1..12.
const char *monthof(int m);

struct liststate {
    int kind = 0;          // the report kind (listkind), for the report title
    int lines = 0;         // lines used on the current page, headings included
    int page = 1;          // number of the next page title
    int linelen = 0;       // length of the built line, margin not counted
    int comown = 0;        // the comment goes on a line of its own
    int catown = 0;        // the category goes on a line of its own
    int previdx = -1;      // entry printed last, -1 before the first line
    int blanks = 0;        // empty lines when the first sort key changes
    int prevfile = -1;     // file index of the line built last; buildline keeps it
    char prevname[9] = {}; // and its name and extension, for the duplicate mark (the
    char prevext[4] = {};  // line before may come from another catalogue)
};
extern liststate lst;

// Splits a packed date and time.
dtparts unpackdt(uint16_t date, uint16_t time);

// Puts the three date parts of d into config's datefields (for dateorder).
void setdatefields(const dtparts &d);

// The name, duplicate, size, date and time columns' total width.
int infowidth();

// 1 when file i is an ID record (empty base name): it stands for a disk or
// a subdirectory, and is never exported.
int idrecord(uint16_t i);

// Builds the line of file i into msgbuf: the file line (or export record
// without its comment and category), or for an ID record the ID-record line.
// The duplicate mark compares with the file built before, unless
// lst.previdx is -1 (the first line of a report).
void buildline(uint16_t i);

// The same line of file i of catalogue c into buf (msgbufsize bytes), the
// duplicate mark against l's line built before; its length. It reads only
// c, l and the settings, so lines may be built on several threads at once.
struct catalogue;
int buildlinein(const catalogue &c, uint16_t i, char *buf, const liststate &l);

// What buildline keeps of the line of file i of cat, of length len, now in
// msgbuf: its length and its file, for the duplicate mark of the next.
void linekept(uint16_t i, int len);

// Placement of comment and category for file i (own lines or not, per
// oneline/truncate/pagewidth), the line count, and the page break before the
// entry when the page would overflow (listhdr with lst.kind). Returns 1 when
// the stream failed.
int placeentry(uint16_t i, int toscreen);

// Writes the built line of file i with the margin, its comment and category
// where placeentry put them (lst.linelen the line's length); the caller ends
// the line. Returns 1 when the stream failed.
int writeentry(uint16_t i, int toscreen);

// Starts a page: lines to 2 (3 with a report title) and, with headers, the
// page break, title, report title and column headings; page grows by 1.
void listhdr(int toscreen, int kind);

// The title name: the upper-cased name and extension of cat.dbname when
// cat.dbknown is set (".DIR" when it has none), else "ZORVELIN".
void titlename(char *out, int size);
