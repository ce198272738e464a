// getname: the one-line editor behind every typed name, number and text.
#include <cstring>

#include "console/input.h"
#include "console/screen.h"
#include "platform/sys/heap.h"
#include "console/conmode.h"

int escaped = 0;

namespace
{

// The line being typed: buf holds i characters and room for size - 1.
struct line {
    char *buf;
    int size;
    int i;
    int upcase;
};

int upper(int c)
{
    return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
}

// Alt+letter: the letter's predefined category, as far as there is room.
void insertcat(line &l, int scan)
{
    int letter = altletter(scan);
    const char *text = letter ? conset.precat[letter - 'A'] : "";
    if (!*text) {
        beep();
        return;
    }
    char *part = l.buf + l.i;
    const void *end = memchr(text, '\0', sizeof conset.precat[0]);
    int n = end ? static_cast<int>(static_cast<const char *>(end) - text)
                : static_cast<int>(sizeof conset.precat[0]);
    if (n > l.size - 1 - l.i) n = l.size - 1 - l.i;
    for (int k = 0; k < n; k++)
        part[k] =
            static_cast<char>(l.upcase ? upper(static_cast<unsigned char>(text[k])) : text[k]);
    part[n] = '\0';
    putmsg(part, 1);
    clreol(1);
    l.i += n;
}

// An ordinary key: backspace, a refused control key or full line, or one
// more character.
void typechar(line &l, int c)
{
    if (l.i == 0) clreol(1);
    if (l.upcase) c = upper(c);
    if (c == key_bksp) {
        if (l.i > 0) {
            l.buf[--l.i] = '\0';
            spaces(-1, 1);
            putch(' ', 1);
            spaces(-1, 1);
        }
    } else if (c < 32 || c == 127 || l.i >= l.size - 1) {
        beep();
    } else {
        l.buf[l.i++] = static_cast<char>(c);
        l.buf[l.i] = '\0';
        putch(c, 1);
    }
}

} // namespace

char *getname(int size, int upcase)
{
    escaped = 0;
    if (size < 1) size = 1;
    line l{static_cast<char *>(zmalloc(static_cast<size_t>(size))), size, 0, upcase};
    if (!l.buf) {
        hitkey("Out of memory in getname", hk_plain);
        escaped = 1;
        return nullptr;
    }
    l.buf[0] = '\0';
    for (;;) {
        synccur(1);
        int c = getxkey();
        if (c == key_esc) {
            zfree(l.buf);
            escaped = 1;
            newline(1);
            putline("*** Command aborted ***", 1);
            return nullptr;
        }
        if (c == key_enter) break;
        if ((c & 0xFF) == 0)
            insertcat(l, c >> 8);
        else
            typechar(l, c);
    }
    newline(1);
    if (l.i == 0) {
        zfree(l.buf);
        return nullptr;
    }
    return l.buf;
}
