// One entry of a file listing: where its comment and category go, the page
// break before it, and writing the line with them.
#include "report/lines.h"

#include <cstring>

#include "catalog/catalog.h"
#include "config/config.h"
#include "console/msgbuf.h"
#include "console/screen.h"
#include "report/output.h"

static int textlen(const char *s)
{
    return s ? static_cast<int>(strlen(s)) : 0;
}

// Decides whether a text of length n (extra columns beside it on the line,
// own columns on a line of its own) stays on the line; counts its own line.
static int ownline(int n, int extra, int own)
{
    if (cfg.oneline && lst.linelen + extra + n <= out.pagewidth) {
        lst.linelen += n + extra;
        return 0;
    }
    lst.lines += 1;
    lst.linelen = n + own;
    return 1;
}

int placeentry(uint16_t i, int toscreen)
{
    const filerec &f = cat.filetab[i];
    lst.linelen = textlen(msgbuf);
    lst.comown = 0;
    lst.catown = 0;
    lst.lines += 1;
    // With truncate, or in an export record, both stay on the file's line.
    if (!cfg.truncate && !out.exporting) {
        if (f.comment && cfg.prcomment) lst.comown = ownline(textlen(f.comment), 2, 5);
        if (f.category && cfg.prcateg) lst.catown = ownline(textlen(f.category), 4, 7);
    }
    if (lst.lines <= static_cast<int>(out.pagelen)) return 0;
    listhdr(toscreen, lst.kind);
    if (outcheck()) return 1;
    lst.lines += 1 + lst.comown + lst.catown;
    return 0;
}

// Writes the first n characters of s (it holds at least n), bytes unchanged.
static void putn(const char *s, int n, int toscreen)
{
    putchars(s, n, toscreen);
}

// The columns of a text that fit when truncating: n cut by the excess over
// the page width once extra + n more columns are counted.
static int fitted(int n, int extra)
{
    if (!cfg.truncate) return n;
    lst.linelen += n + extra;
    if (lst.linelen > out.pagewidth) n -= lst.linelen - out.pagewidth;
    return n;
}

// Starts a comment's or category's own line.
static void ownstart(int toscreen)
{
    newline(toscreen);
    spaces(out.curmargin + 3, toscreen);
}

int writeentry(uint16_t i, int toscreen)
{
    const filerec &f = cat.filetab[i];
    spaces(out.curmargin, toscreen);
    putn(msgbuf, textlen(msgbuf), toscreen);
    if (lst.comown) ownstart(toscreen);
    if (outcheck()) return 1;
    if (cfg.prcomment) {
        if (out.exporting) {
            expfield(f.comment, toscreen);
        } else if (f.comment) {
            int n = fitted(textlen(f.comment), 2);
            if (n > 0) {
                spaces(2, toscreen);
                putn(f.comment, n, toscreen);
            }
        }
        if (outcheck()) return 1;
    }
    if (lst.catown) {
        ownstart(toscreen);
        if (outcheck()) return 1;
    }
    if (cfg.prcateg) {
        if (out.exporting) {
            expfield(f.category, toscreen);
        } else if (f.category) {
            int n = fitted(textlen(f.category), 4);
            if (n > 0) {
                putn("  (", 3, toscreen);
                putn(f.category, n, toscreen);
                putch(')', toscreen);
            }
        }
        if (outcheck()) return 1;
    }
    return 0;
}
