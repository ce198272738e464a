// The line being built in msgbuf: formatted pieces appended one after the
// other, never past the buffer's end.
#pragma once

struct linebuf {
    char *text; // msgbuf
    int len;    // characters so far
};

// An empty line in msgbuf.
linebuf linestart();

// Appends a formatted piece (cut at the end of the buffer).
[[gnu::format(printf, 2, 3)]] void lineadd(linebuf &b, const char *fmt, ...);

// Appends one character.
void linech(linebuf &b, char c);

// Appends s left-justified in width columns ("%-*s": padded, never cut).
void linestr(linebuf &b, const char *s, int width = 0);

// Appends v right-justified in width columns, filled with fill ("%*lu", or
// "%0*lu" with fill '0').
void linenum(linebuf &b, unsigned long v, int width, char fill = ' ');
