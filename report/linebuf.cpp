// Appending formatted pieces to the line in msgbuf, cut at its end.
#include "report/linebuf.h"

#include <cstdarg>
#include <cstdio>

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

void linech(linebuf &b, char c)
{
    // The last byte is kept for the terminator.
    if (b.len >= msgbufsize - 1) return;
    b.text[b.len++] = c;
    b.text[b.len] = '\0';
}
