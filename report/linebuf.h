// The line being built in msgbuf: formatted pieces appended one after the
// other, never past the buffer's end. (The pieces are inline: a listing of a
// whole collection builds a million lines of a dozen pieces each.)
#pragma once
#include "console/msgbuf.h"

struct linebuf {
    char *text; // msgbuf
    int len;    // characters so far
};

// An empty line in msgbuf.
linebuf linestart();

// Appends a formatted piece (cut at the end of the buffer).
[[gnu::format(printf, 2, 3)]] void lineadd(linebuf &b, const char *fmt, ...);

// Appends n bytes of s and then pad blanks (or fill), cut at the buffer's end;
// the line stays terminated. (Byte loops: the pieces are a few bytes long,
// shorter than a call into the C library's copy takes to set up.)
[[gnu::always_inline]] inline void linebytes(linebuf &b, const char *s, int n, int pad,
                                             char fill = ' ')
{
    int room = msgbufsize - 1 - b.len;
    if (n > room) n = room;
    char *d = b.text + b.len;
    for (int k = 0; k < n; k++)
        d[k] = s[k];
    if (n > 0) {
        d += n;
        room -= n;
        b.len += n;
    }
    if (pad > room) pad = room;
    for (int k = 0; k < pad; k++)
        d[k] = fill;
    if (pad > 0) b.len += pad;
    b.text[b.len] = '\0';
}

// Appends one character.
[[gnu::always_inline]] inline void linech(linebuf &b, char c)
{
    if (b.len >= msgbufsize - 1) return;
    b.text[b.len++] = c;
    b.text[b.len] = '\0';
}

// Appends s left-justified in width columns ("%-*s": padded, never cut).
[[gnu::always_inline]] inline void linestr(linebuf &b, const char *s, int width = 0)
{
    int n = 0;
    while (s[n] != '\0')
        n++;
    linebytes(b, s, n, width - n);
}

// The two digits of 0..99.
inline constexpr char twodigits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233"
    "34353637383940414243444546474849505152535455565758596061626364656667"
    "6869707172737475767778798081828384858687888990919293949596979899";

// The general case of linenum.
void linenumwide(linebuf &b, unsigned long v, int width, char fill);

// Appends v right-justified in width columns, filled with fill ("%*lu", or
// "%0*lu" with fill '0').
[[gnu::always_inline]] inline void linenum(linebuf &b, unsigned long v, int width, char fill = ' ')
{
    if (width == 2 && v < 100 && b.len + 2 < msgbufsize) {
        // The two columns of a date or time part.
        char *d = b.text + b.len;
        d[0] = v >= 10 ? twodigits[2 * v] : fill;
        d[1] = twodigits[2 * v + 1];
        d[2] = '\0';
        b.len += 2;
        return;
    }
    linenumwide(b, v, width, fill);
}
