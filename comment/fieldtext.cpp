// Text operations on one field of the comment editor.
#include <cstring>

#include "comment/editor.h"
#include "comment/fieldtext.h"

// Edits a fieldroom-byte buffer in place, with lengths capped at 64 so that byte 64 stays free for
// the terminator. Nothing is remembered between calls, and typechar alone moves the caller's
// cursor.
static int len(const char *f)
{
    return static_cast<int>(strnlen(f, fieldmax));
}

int typechar(char *f, int *cur, int c, int insert)
{
    int at = *cur;
    if (at > fieldmax - 1) return 1;
    int n = len(f);
    if (at > n) at = n;
    if (insert) {
        // With 64 characters and at 10, keep is 63: bytes 10 to 62 shift right and byte 63 is
        // lost.
        int keep = n < fieldmax ? n : fieldmax - 1; // the last character falls off a full field
        memmove(f + at + 1, f + at, static_cast<size_t>(keep - at));
        f[keep + 1] = '\0';
    } else if (at == n) {
        f[at + 1] = '\0';
    }
    f[at] = static_cast<char>(c);
    *cur = at + 1;
    return 0;
}

int wordleft(const char *f, int cur)
{
    if (cur <= 0) return 0;
    cur--;
    while (cur > 0 && f[cur] == ' ')
        cur--;
    while (cur > 0 && f[cur - 1] != ' ')
        cur--;
    return cur;
}

int wordright(const char *f, int cur)
{
    int n = len(f);
    while (cur < n && f[cur] != ' ')
        cur++;
    while (cur < n && f[cur] == ' ')
        cur++;
    return cur;
}

void delat(char *f, int at)
{
    int n = len(f);
    if (at < 0 || at >= n) return;
    // The count n - at takes the terminator along.
    memmove(f + at, f + at + 1, static_cast<size_t>(n - at));
}

void appendcat(char *f, const char *text)
{
    int n = len(f);
    // At 62 characters the separator fills the field and no text follows.
    if (n > 0 && n < fieldmax - 1) {
        f[n++] = ',';
        f[n++] = ' ';
    }
    for (; *text && n < fieldmax; text++)
        f[n++] = *text;
    f[n] = '\0';
}

void setfield(char *f, const char *s)
{
    // Zeroing first supplies the terminator that strncpy omits when s has 64 or more characters.
    memset(f, 0, fieldroom);
    if (s) strncpy(f, s, fieldmax);
}

void trimblanks(char *f)
{
    int n = len(f);
    while (n > 0 && f[n - 1] == ' ')
        f[--n] = '\0';
}
