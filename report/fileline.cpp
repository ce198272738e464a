// buildline: the line of one file in fixed columns, the same fields as an
// export record, or the line that stands for a disk or a subdirectory; built
// from any catalogue into any buffer, so that lines can be built on several
// threads at once.
#include "report/lines.h"

#include <cstdio>
#include <cstring>

#include "catalog/catalog.h"
#include "config/config.h"
#include "report/linebuf.h"
#include "report/output.h"

// What a line is built from: the file's catalogue, and the listing's state
// for the line built before it (the duplicate mark).
struct linesource {
    const catalogue &c;
    const liststate &l;
};

// The part of a date that an entry of dateorder stands for (dateorder
// points into datefields; the part is taken from p, so that no shared
// state is written).
static int orderedpart(const dtparts &p, const int *which)
{
    if (which == &datefields.day) return p.day;
    if (which == &datefields.month) return p.month;
    return p.year;
}

// The file's disk record index, the .ARC member bit taken off.
static const char *volname(const catalogue &c, const filerec &f)
{
    uint16_t d = static_cast<uint16_t>(f.disk & ~arcmember);
    return d < c.nv ? c.disktab[d].name : "";
}

static int ismember(const catalogue &c, const filerec &f)
{
    return (f.disk & arcmember) != 0 && f.sub < c.nf;
}

// The path of a subdirectory entry ("" for an entry that is not there).
static const char *subname(const catalogue &c, uint16_t s)
{
    return s < c.ns && c.subpath[s] ? c.subpath[s] : "";
}

// The file's subdirectory path; a member's is that of its .ARC file.
static const char *pathof(const catalogue &c, const filerec &f)
{
    return subname(c, ismember(c, f) ? c.filetab[f.sub].sub : f.sub);
}

// The line built before was a file of the same name and extension.
static int isdup(const liststate &l, const filerec &f)
{
    if (l.previdx == -1 || l.prevfile < 0) return 0;
    return strcmp(l.prevname, f.name) == 0 && strcmp(l.prevext, f.ext) == 0;
}

// The volume, subdirectory and archive name columns, normal lines.
static void tailfields(const linesource &src, linebuf &b, const filerec &f)
{
    // The formats are written out by hand ("  %-11s", " %s", "[%s.%s]"):
    // a listing of a whole collection builds a million of these lines.
    if (cfg.prvol) {
        char t[13] = {' ', ' '};
        int n = 2 + fieldstr(t + 2, volname(src.c, f), 11, 11);
        linebytes(b, t, n, 0);
    }
    if (cfg.prsubdir) {
        linech(b, ' ');
        linestr(b, pathof(src.c, f));
    }
    if (cfg.prarcname && ismember(src.c, f)) {
        if (!cfg.prsubdir) linestr(b, "  ");
        const filerec &a = src.c.filetab[f.sub];
        linech(b, '[');
        linestr(b, a.name);
        linech(b, '.');
        linestr(b, a.ext);
        linech(b, ']');
    }
}

// The time and seconds columns of a normal line into d ("  %2d:%02d" and
// ":%02d"; the parts are below 100). Returns the columns.
static int timecolumns(char *d, const dtparts &p)
{
    if (!cfg.prtime) return 0;
    d[0] = d[1] = ' ';
    fieldtwo(d + 2, static_cast<unsigned>(p.hour));
    d[4] = ':';
    fieldtwo(d + 5, static_cast<unsigned>(p.min), '0');
    if (!cfg.prsecs) return 7;
    d[7] = ':';
    fieldtwo(d + 8, static_cast<unsigned>(p.sec), '0');
    return 10;
}

// The date, time and seconds columns of a normal line into d: "  %2d/%2d/%2d"
// in the configured order (the parts are below 100), or for date style 3
// "  %2d-%.3s-%2d". Returns the columns.
static int datecolumns(char *d, const dtparts &p)
{
    int n = 0;
    if (cfg.datestyle == 3) {
        n = snprintf(d, 16, "  %2d-%.3s-%2d", p.day, monthof(p.month), p.year);
    } else {
        const int part[3] = {orderedpart(p, dateorder.first), orderedpart(p, dateorder.second),
                             orderedpart(p, dateorder.third)};
        d[n++] = ' ';
        d[n++] = ' ';
        for (int k = 0; k < 3; k++) {
            if (k) d[n++] = '/';
            fieldtwo(d + n, static_cast<unsigned>(part[k]));
            n += 2;
        }
    }
    return n + timecolumns(d + n, p);
}

// The fixed columns of a normal line ("%-9s%-3s", the duplicate mark,
// "%8lu", the date and time) built in one piece, then the rest.
static void fileline(const linesource &src, linebuf &b, const filerec &f)
{
    char t[64];
    int n = fieldstr(t, f.name, 8, 9);
    n += fieldstr(t + n, f.ext, 3, 3);
    if (cfg.dupflag) t[n++] = isdup(src.l, f) ? '*' : ' ';
    if (cfg.prsize) n += fieldnum(t + n, f.size, 8);
    if (cfg.prdate) n += datecolumns(t + n, unpackdt(f.date, f.time));
    linebytes(b, t, n, 0);
    tailfields(src, b, f);
}

static void exportline(const linesource &src, linebuf &b, const filerec &f)
{
    const char sep = out.fieldsep;
    lineadd(b, "%s%c%s", f.name, sep, f.ext);
    if (cfg.dupflag) lineadd(b, "%c%c", sep, isdup(src.l, f) ? '*' : ' ');
    if (cfg.prsize) lineadd(b, "%c%lu", sep, static_cast<unsigned long>(f.size));
    if (cfg.prdate) {
        dtparts d = unpackdt(f.date, f.time);
        lineadd(b, "%c%d%c%d%c%d", sep, orderedpart(d, dateorder.first), sep,
                orderedpart(d, dateorder.second), sep, orderedpart(d, dateorder.third));
        if (cfg.prtime) {
            lineadd(b, "%c%d%c%d", sep, d.hour, sep, d.min);
            if (cfg.prsecs) lineadd(b, "%c%d", sep, d.sec);
        }
    }
    if (cfg.prvol) lineadd(b, "%c\"%s\"", sep, volname(src.c, f));
    if (cfg.prsubdir) lineadd(b, "%c%s", sep, pathof(src.c, f));
    if (cfg.prarcname) {
        linech(b, sep);
        if (ismember(src.c, f)) lineadd(b, "%s", src.c.filetab[f.sub].name);
    }
}

// "Volume label" or "Subdirectory" over the fixed columns (or the volume
// name or path itself, when its own column is off), then the other columns.
static void idline(const linesource &src, linebuf &b, const filerec &f)
{
    int w = infowidth();
    int own = f.sub == 0 ? cfg.prvol : cfg.prsubdir;
    const char *what = f.sub == 0 ? volname(src.c, f) : subname(src.c, f.sub);
    int label = f.sub == 0 ? (w > 23 || cfg.prvol)
                           : (static_cast<int>(strlen(what)) + 12 < w || cfg.prsubdir);
    if (label) {
        lineadd(b, "%s", f.sub == 0 ? "Volume label" : "Subdirectory");
        w -= 12;
    }
    if (!own) {
        if (label) {
            linech(b, ' ');
            w -= 1;
        }
        if (w < 0) w = 0;
        lineadd(b, "%-*.*s", w, w, what);
        w = 0;
    }
    if (w < 0) w = 0;
    lineadd(b, "%*s", w, " ");
    tailfields(src, b, f);
}

int buildlinein(const catalogue &c, uint16_t i, char *buf, const liststate &l)
{
    const filerec &f = c.filetab[i];
    const linesource src{c, l};
    buf[0] = '\0';
    linebuf b{buf, 0};
    if (f.name[0] == '\0')
        idline(src, b, f);
    else if (out.exporting)
        exportline(src, b, f);
    else
        fileline(src, b, f);
    return b.len;
}

void linekept(uint16_t i, int len)
{
    const filerec &f = cat.filetab[i];
    lst.linelen = len;
    lst.prevfile = i;
    memcpy(lst.prevname, f.name, sizeof lst.prevname);
    memcpy(lst.prevext, f.ext, sizeof lst.prevext);
    lst.prevname[8] = lst.prevext[3] = '\0';
}

void buildline(uint16_t i)
{
    linekept(i, buildlinein(cat, i, msgbuf, lst));
}
