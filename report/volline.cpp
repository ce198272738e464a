// The lines of the volume listing: the disk line in its three forms (export
// record, date style 3, numeric dates), and the disk's comment and category.
#include "report/volline.h"

#include <cstdio>
#include <cstring>

#include "catalog/catalog.h"
#include "config/config.h"
#include "console/msgbuf.h"
#include "console/screen.h"
#include "report/lines.h"
#include "report/output.h"

// Formats one disk's entry in the volume listing, as report columns or as an export record.
// volplacement decides whether comment and category fit beside the columns, and putvolcomments
// writes them by that decision, after putvolline has written the disk's own data. The left margin
// of the first line, the final line end and the count in lst.lines are left to the caller.
static int textlen(const char *s)
{
    return s ? static_cast<int>(strlen(s)) : 0;
}

volplace volplacement(int h)
{
    volplace p;
    if (h < 0) return p;
    const filerec &f = cat.filetab[h];
    int width = out.pagewidth;
    // Both column layouts of putvolline are 72 wide; 74 leaves room for a two-column indent like
    // the one volhdr gives its headings.
    int len = out.curmargin + 74;
    if (f.comment) {
        len += textlen(f.comment) + 2;
        if (len > width) {
            p.comown = 1;
            // The category is now measured against the comment's own line. With margin 0 and width
            // 80, a 60-character comment gives 74 + 62 = 136 and moves down; len becomes 65, so an
            // 11-character category just fits at 80 and a 12-character one moves too.
            len = textlen(f.comment) + out.curmargin + 5;
        }
    }
    if (f.category) {
        len += textlen(f.category) + 4;
        if (len > width) p.catown = 1;
    }
    return p;
}

// Writes the bytes of s unchanged (no highlight marks on the screen).
static void putraw(const char *s, int toscreen)
{
    for (; *s; s++)
        putch(static_cast<unsigned char>(*s), toscreen);
}

// A text in double quotes, a quote inside it doubled so that the field reads
// back whole.
static void putquoted(const char *s, int toscreen)
{
    putch('"', toscreen);
    // A null s leaves just the two quotes, so an absent text still fills its field and later
    // fields keep their position.
    for (; s && *s; s++) {
        if (*s == '"') putch('"', toscreen);
        putch(static_cast<unsigned char>(*s), toscreen);
    }
    putch('"', toscreen);
}

static void exportline(const diskrec &d, int toscreen)
{
    char c = out.fieldsep;
    putquoted(d.name, toscreen);
    snprintf(msgbuf, msgbufsize, "%c%lu%c%lu%c%d%c%d%c%d%c%d%c%d%c%c", c,
             static_cast<unsigned long>(d.free), c, static_cast<unsigned long>(d.total), c, d.files,
             c, d.subdirs, c, *dateorder.first, c, *dateorder.second, c, *dateorder.third, c,
             d.bootable);
    putraw(msgbuf, toscreen);
}

void putvolline(uint16_t i, int toscreen)
{
    const diskrec &d = cat.disktab[i];
    dtparts t = unpackdt(d.indexed, 0);
    // Must precede both the export and the numeric layout, which read the date through dateorder.
    setdatefields(t);
    if (out.exporting) {
        exportline(d, toscreen);
        return;
    }
    if (cfg.datestyle == 3)
        snprintf(msgbuf, msgbufsize, "%11s%11lu%13lu%9d%9d%6d-%.3s-%2d     %c", d.name,
                 static_cast<unsigned long>(d.free), static_cast<unsigned long>(d.total), d.files,
                 d.subdirs, t.day, monthof(t.month), t.year, d.bootable);
    else
        snprintf(msgbuf, msgbufsize, "%11s%11lu%13lu%9d%9d%6d/%2d/%2d      %c", d.name,
                 static_cast<unsigned long>(d.free), static_cast<unsigned long>(d.total), d.files,
                 d.subdirs, *dateorder.first, *dateorder.second, *dateorder.third, d.bootable);
    putraw(msgbuf, toscreen);
}

void putvolcomments(int h, volplace p, int toscreen)
{
    const filerec *f = h >= 0 ? &cat.filetab[h] : nullptr;
    if (out.exporting) {
        putch(out.fieldsep, toscreen);
        putquoted(f ? f->comment : nullptr, toscreen);
        putch(out.fieldsep, toscreen);
        putquoted(f ? f->category : nullptr, toscreen);
        return;
    }
    if (!f) return;
    if (p.comown) {
        newline(toscreen);
        // These three columns and the two spaces before the text make up the 5 that volplacement
        // counts.
        spaces(out.curmargin + 3, toscreen);
    }
    if (f->comment) {
        spaces(2, toscreen);
        putraw(f->comment, toscreen);
    }
    if (p.catown) {
        newline(toscreen);
        spaces(out.curmargin + 2, toscreen);
    }
    if (f->category) {
        putraw("  (", toscreen);
        putraw(f->category, toscreen);
        putch(')', toscreen);
    }
}
