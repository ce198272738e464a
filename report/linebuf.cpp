// Appending formatted pieces to the line in msgbuf, cut at its end.
#include "report/linebuf.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "console/msgbuf.h"

linebuf linestart()
{
    msgbuf[0] = '\0';
    return linebuf{msgbuf, 0};
}

void lineadd(linebuf &b, const char *fmt, ...)
{
    int room = msgbufsize - b.len;
    if (room <= 1) return;
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(b.text + b.len, static_cast<size_t>(room), fmt, ap);
    va_end(ap);
    if (n < 0) {
        // A failed format may leave partial text, so the line is ended again at its old length.
        b.text[b.len] = '\0';
        return;
    }
    // vsnprintf returns the uncut length: with room 10 and n 15, only 9 characters were stored.
    b.len += n < room ? n : room - 1;
}

void linenumwide(linebuf &b, unsigned long v, int width, char fill)
{
    char digits[24];
    char *end = digits + sizeof digits, *p = end;
    while (v >= 100) {
        p -= 2;
        p[0] = twodigits[2 * (v % 100)];
        p[1] = twodigits[2 * (v % 100) + 1];
        v /= 100;
    }
    if (v >= 10) {
        p -= 2;
        p[0] = twodigits[2 * v];
        p[1] = twodigits[2 * v + 1];
    } else {
        *--p = static_cast<char>('0' + v);
    }
    int n = static_cast<int>(end - p);
    linebytes(b, "", 0, width - n, fill);
    linebytes(b, p, n, 0);
}
