// The line being built in msgbuf: formatted pieces appended one after the
// other, never past the buffer's end. (The pieces are inline: a listing of a
// whole collection builds a million lines of a dozen pieces each.)
#pragma once
#include <cstring>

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
    if (n >= 0 && n <= room && (pad <= 0 || pad <= room - n)) {
        // The usual case: the whole piece fits.
        char *d = b.text + b.len;
        memcpy(d, s, static_cast<size_t>(n));
        if (pad > 0) {
            memset(d + n, fill, static_cast<size_t>(pad));
            n += pad;
        }
        b.len += n;
        b.text[b.len] = '\0';
        return;
    }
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
    int n = static_cast<int>(strlen(s));
    linebytes(b, s, n, width - n);
}

// The bytes of s up to its NUL (at most most of them) into d, then blanks
// up to width columns ("%-*s" of a short field whose room holds most
// characters and its NUL). Returns the columns written.
[[gnu::always_inline]] inline int fieldstr(char *d, const char *s, int most, int width)
{
    int n = 0;
    while (n < most && s[n] != '\0') {
        d[n] = s[n];
        n++;
    }
    for (; n < width; n++)
        d[n] = ' ';
    return n;
}

// The two digits of 0..99.
inline constexpr char twodigits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233"
    "34353637383940414243444546474849505152535455565758596061626364656667"
    "6869707172737475767778798081828384858687888990919293949596979899";

// v right-justified in width columns of d ("%*lu"); more when it has more
// digits. Returns the columns written (at most 20).
[[gnu::always_inline]] inline int fieldnum(char *d, unsigned long v, int width)
{
    char digits[20];
    int k = 20;
    // Two digits at a time.
    while (v >= 100) {
        auto r = static_cast<unsigned>(v % 100);
        v /= 100;
        k -= 2;
        digits[k] = twodigits[2 * r];
        digits[k + 1] = twodigits[2 * r + 1];
    }
    if (v >= 10) {
        k -= 2;
        digits[k] = twodigits[2 * v];
        digits[k + 1] = twodigits[2 * v + 1];
    } else {
        digits[--k] = static_cast<char>('0' + v);
    }
    int n = 0;
    for (int pad = width - (20 - k); pad > 0; pad--)
        d[n++] = ' ';
    while (k < 20)
        d[n++] = digits[k++];
    return n;
}

// The two columns of 0..99 into d ("%2d", or "%02d" with fill '0').
[[gnu::always_inline]] inline void fieldtwo(char *d, unsigned v, char fill = ' ')
{
    d[0] = v >= 10 ? twodigits[2 * v] : fill;
    d[1] = twodigits[2 * v + 1];
}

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
