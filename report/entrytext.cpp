// Building one entry of a file listing: the placement of its comment and
// category, and its bytes in the pieces they are written in; the whole
// entry of a disk file, for the workers.
#include "report/entry.h"

#include <cstring>

#include "catalog/catalog.h"
#include "config/config.h"
#include "console/msgbuf.h"
#include "report/lines.h"
#include "report/output.h"

static int textlen(const char *s)
{
    return s ? static_cast<int>(strlen(s)) : 0;
}

entryplace entryplaceof(const filerec &f, int n)
{
    entryplace p;
    // With truncate, or in an export record, both stay on the file's line.
    if (cfg.truncate || out.exporting) return p;
    int linelen = n;
    // Whether a text of length len (extra columns beside it on the line,
    // own columns on a line of its own) goes on a line of its own.
    auto ownline = [&](int len, int extra, int own) {
        if (cfg.oneline && linelen + extra + len <= out.pagewidth) {
            linelen += len + extra;
            return 0;
        }
        p.lines += 1;
        linelen = len + own;
        return 1;
    };
    if (f.comment && cfg.prcomment) p.comown = ownline(textlen(f.comment), 2, 5);
    if (f.category && cfg.prcateg) p.catown = ownline(textlen(f.category), 4, 7);
    return p;
}

size_t entryroom(const filerec &f, int n)
{
    // The margin three times (the file's line and two own lines), the line,
    // each text quoted with its characters doubled at most, and what goes
    // round them.
    size_t margin = out.curmargin + 3u;
    return 3 * margin + static_cast<size_t>(n) + expfieldroom(f.comment) +
           expfieldroom(f.category) + 16;
}

namespace
{

// An entry being built: pieces appended to t.
struct builder {
    entrytext &t;
    int linelen; // the columns so far, for truncate

    void add(piecekind kind, const char *s, int n, char fill = ' ')
    {
        if (n < 0) n = 0;
        if (s)
            memcpy(t.buf + t.len, s, static_cast<size_t>(n));
        else
            memset(t.buf + t.len, fill, static_cast<size_t>(n));
        t.piece[t.npieces++] = entrypiece{kind, t.len, n};
        t.len += n;
    }
    void blanks(int n) { add(piecekind::blanks, nullptr, n); }
    void text(const char *s, int n) { add(piecekind::text, s, n); }
    void newline() { add(piecekind::newline, "\n", 1); }
    void character(char c) { add(piecekind::character, &c, 1); }

    // Starts a comment's or category's own line.
    void ownstart()
    {
        newline();
        blanks(out.curmargin + 3);
    }

    // The columns of a text that fit when truncating: n cut by the excess
    // over the page width once extra + n more columns are counted.
    int fitted(int n, int extra)
    {
        if (!cfg.truncate) return n;
        linelen += n + extra;
        if (linelen > out.pagewidth) n -= linelen - out.pagewidth;
        return n;
    }

    // An export field of the record.
    void field(const char *s)
    {
        int n = expfieldin(s, t.buf + t.len);
        t.piece[t.npieces++] = entrypiece{piecekind::text, t.len, n};
        t.len += n;
    }
};

} // namespace

void entrybuild(const filerec &f, const char *line, int n, const entryplace &p, entrytext *t)
{
    t->len = 0;
    t->npieces = 0;
    builder b{*t, n};
    b.blanks(out.curmargin);
    b.text(line, n);
    if (p.comown) b.ownstart();
    if (cfg.prcomment) {
        if (out.exporting) {
            b.field(f.comment);
        } else if (f.comment) {
            int k = b.fitted(textlen(f.comment), 2);
            if (k > 0) {
                b.blanks(2);
                b.text(f.comment, k);
            }
        }
    }
    if (p.catown) b.ownstart();
    if (cfg.prcateg) {
        if (out.exporting) {
            b.field(f.category);
        } else if (f.category) {
            int k = b.fitted(textlen(f.category), 4);
            if (k > 0) {
                b.text("  (", 3);
                b.text(f.category, k);
                b.character(')');
            }
        }
    }
}

int entryfile(const catalogue &c, uint16_t i, char *buf, size_t room)
{
    static const liststate first; // no line before: no duplicate mark
    const filerec &f = c.filetab[i];
    if (out.exporting && f.name[0] == '\0') return 0;
    char line[msgbufsize];
    int n = buildlinein(c, i, line, first);
    if (entryroom(f, n) + 1 > room) return -1;
    entrytext t;
    t.buf = buf;
    entrybuild(f, line, n, entryplaceof(f, n), &t);
    buf[t.len] = '\n';
    return t.len + 1;
}
