// File helpers shared by the database and configuration files and the report
// headers: line-terminated strings in binary files, and completing file names
// component by component from defaults.
#pragma once
#include <cstdio>

// Writes the characters of s and a line feed. Returns 0, or -1 when a write failed.
int writestr(const char *s, FILE *fp);

// Reads bytes up to a line feed into buf, each with bit 7 cleared (0x8A, which
// would become a line feed, is stored as a blank); the line feed ends the
// string and is not stored. At most room - 1 characters are
// kept: when room bytes pass without a line feed the last of them is dropped
// and the rest of the line stays unread. Returns buf, or nullptr at end of
// file before the line feed (buf then holds what was read, terminated).
char *readstr(char *buf, int room, FILE *fp);

// The four parts of a file name. Host names are long, so components are kept
// whole: a directory of up to 255 bytes, and name and extension of a final
// component of any length up to 255 bytes.
constexpr int pathroom = 256;
struct pathparts {
    char drive[3];       // "B:" or empty
    char dir[pathroom];  // up to and including the last separator, or empty
    char base[pathroom]; // the final component up to its last dot
    char ext[pathroom];  // from that dot (included) to the end, or empty
};

// Splits name into drive, directory, base name and extension.
void splitpath(const char *name, pathparts *p);

// Each part from a when a has it, else from b, concatenated. Returns an owned
// text (zmalloc), or nullptr when memory ran out.
char *mergename(const char *a, const char *b);

// Completes a file name: A is name, else fallback, else def; B is fallback,
// else name, else def; the result is mergename(mergename(A, B), def), an owned
// text, or nullptr only when memory ran out. name and fallback are released
// (zfree) afterwards when freename and freefallback say so.
char *mkname(char *name, const char *fallback, const char *def, int freename, int freefallback);

// 1 when name holds a blank (after saying so), else 0.
int blankchk(const char *name);
