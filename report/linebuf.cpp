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
        b.text[b.len] = '\0';
        return;
    }
    b.len += n < room ? n : room - 1;
}

void linech(linebuf &b, char c)
{
    if (b.len >= msgbufsize - 1) return;
    b.text[b.len++] = c;
    b.text[b.len] = '\0';
}

// Appends n bytes of s and then pad blanks (or fill), cut at the buffer's end.
static void linebytes(linebuf &b, const char *s, int n, int pad, char fill)
{
    int room = msgbufsize - 1 - b.len;
    if (n > room) n = room;
    if (n > 0) memcpy(b.text + b.len, s, static_cast<size_t>(n));
    b.len += n > 0 ? n : 0;
    room -= n > 0 ? n : 0;
    if (pad > room) pad = room;
    if (pad > 0) memset(b.text + b.len, fill, static_cast<size_t>(pad));
    b.len += pad > 0 ? pad : 0;
    b.text[b.len] = '\0';
}

void linestr(linebuf &b, const char *s, int width)
{
    int n = static_cast<int>(strlen(s));
    linebytes(b, s, n, width - n, ' ');
}

void linenum(linebuf &b, unsigned long v, int width, char fill)
{
    char digits[24];
    int n = 0;
    do {
        digits[sizeof digits - 1 - static_cast<size_t>(n++)] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    if (n < width) linebytes(b, "", 0, width - n, fill);
    linebytes(b, digits + sizeof digits - static_cast<size_t>(n), n, 0, ' ');
}
