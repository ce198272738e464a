// One entry of a file listing built apart from its writing: where its
// comment and category go, and its bytes as the pieces they are written in,
// so that entries can be built on several threads and written in order.
#pragma once
#include <cstddef>
#include <cstdint>

struct catalogue;
struct filerec;

// Where the comment and category of an entry go, and the lines it takes.
struct entryplace {
    int comown = 0; // the comment goes on a line of its own
    int catown = 0; // the category goes on a line of its own
    int lines = 1;  // the lines the entry takes
};

// How a piece of an entry is written: its bytes (putchars), blanks
// (spaces), a line end (newline) or one character (putch). A disk file gets
// the same bytes from each; the screen gets each through its own routine.
enum class piecekind : uint8_t { text, blanks, newline, character };

struct entrypiece {
    piecekind kind;
    int at;  // where its bytes start in the entry's buffer
    int len; // and how many (a line end: one)
};

// An entry's bytes, as a disk file gets them, and its pieces in order.
struct entrytext {
    char *buf = nullptr; // entryroom bytes at least
    int len = 0;
    entrypiece piece[12];
    int npieces = 0;
};

// The placement of file f's comment and category beside its line of n
// columns, by the settings and the report's geometry.
entryplace entryplaceof(const filerec &f, int n);

// The bytes entrybuild may need for file f with a line of n bytes.
size_t entryroom(const filerec &f, int n);

// Builds the entry of file f into t->buf: the margin, its line (n bytes),
// then its comment and category where p puts them; not the line end after
// the entry.
void entrybuild(const filerec &f, const char *line, int n, const entryplace &p, entrytext *t);

// Writes the pieces of t. Returns 1 when the stream failed.
int entrywrite(const entrytext &t, int toscreen);

// The whole entry of file i of catalogue c, as a disk file without page
// breaks gets it (its line end included), into buf of room bytes: its
// length, 0 for an ID record in an export (left out), -1 when it does not
// fit. The line has no duplicate mark, and only c and the settings are
// read, so that entries may be built on several threads at once.
int entryfile(const catalogue &c, uint16_t i, char *buf, size_t room);

// The bytes of one export field (the separator, then the text, quoted when
// it holds the separator or a double quote) into buf, which holds
// expfieldroom(text) bytes; their number.
size_t expfieldroom(const char *text);
int expfieldin(const char *text, char *buf);
