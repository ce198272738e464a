// buildline: the line of one file in fixed columns, the same fields as an
// export record, or the line that stands for a disk or a subdirectory.
#include "report/lines.h"

#include <cstring>

#include "catalog/catalog.h"
#include "config/config.h"
#include "report/linebuf.h"
#include "report/output.h"

// The file's disk record index, the .ARC member bit taken off.
static const char *volname(const filerec &f)
{
    uint16_t d = static_cast<uint16_t>(f.disk & ~arcmember);
    return d < cat.nv ? cat.disktab[d].name : "";
}

static int ismember(const filerec &f)
{
    return (f.disk & arcmember) != 0 && f.sub < cat.nf;
}

// The path of a subdirectory entry ("" for an entry that is not there).
static const char *subname(uint16_t s)
{
    return s < cat.ns && cat.subpath[s] ? cat.subpath[s] : "";
}

// The file's subdirectory path; a member's is that of its .ARC file.
static const char *pathof(const filerec &f)
{
    return subname(ismember(f) ? cat.filetab[f.sub].sub : f.sub);
}

// The line built before was a file of the same name and extension.
static int isdup(const filerec &f)
{
    if (lst.previdx == -1 || lst.prevfile < 0) return 0;
    return strcmp(lst.prevname, f.name) == 0 && strcmp(lst.prevext, f.ext) == 0;
}

// The volume, subdirectory and archive name columns, normal lines.
static void tailfields(linebuf &b, const filerec &f)
{
    // The formats are written out by hand ("  %-11s", " %s", "[%s.%s]"):
    // a listing of a whole collection builds a million of these lines.
    if (cfg.prvol) {
        linestr(b, "  ");
        linestr(b, volname(f), 11);
    }
    if (cfg.prsubdir) {
        linech(b, ' ');
        linestr(b, pathof(f));
    }
    if (cfg.prarcname && ismember(f)) {
        if (!cfg.prsubdir) linestr(b, "  ");
        const filerec &a = cat.filetab[f.sub];
        linech(b, '[');
        linestr(b, a.name);
        linech(b, '.');
        linestr(b, a.ext);
        linech(b, ']');
    }
}

// Date, time and seconds columns, normal lines.
static void datefieldsnormal(linebuf &b, const filerec &f)
{
    dtparts d = unpackdt(f.date, f.time);
    if (cfg.datestyle == 3) {
        lineadd(b, "  %2d-%.3s-%2d", d.day, monthof(d.month), d.year);
    } else {
        // "  %2d/%2d/%2d", "  %2d:%02d" and ":%02d" by hand; the parts are
        // never negative.
        setdatefields(d);
        linestr(b, "  ");
        linenum(b, static_cast<unsigned long>(*dateorder.first), 2);
        linech(b, '/');
        linenum(b, static_cast<unsigned long>(*dateorder.second), 2);
        linech(b, '/');
        linenum(b, static_cast<unsigned long>(*dateorder.third), 2);
    }
    if (!cfg.prtime) return;
    linestr(b, "  ");
    linenum(b, static_cast<unsigned long>(d.hour), 2);
    linech(b, ':');
    linenum(b, static_cast<unsigned long>(d.min), 2, '0');
    if (cfg.prsecs) {
        linech(b, ':');
        linenum(b, static_cast<unsigned long>(d.sec), 2, '0');
    }
}

static void fileline(linebuf &b, const filerec &f)
{
    linestr(b, f.name, 9); // "%-9s%-3s"
    linestr(b, f.ext, 3);
    if (cfg.dupflag) linech(b, isdup(f) ? '*' : ' ');
    if (cfg.prsize) linenum(b, f.size, 8); // "%8lu"
    if (cfg.prdate) datefieldsnormal(b, f);
    tailfields(b, f);
}

static void exportline(linebuf &b, const filerec &f)
{
    const char sep = out.fieldsep;
    lineadd(b, "%s%c%s", f.name, sep, f.ext);
    if (cfg.dupflag) lineadd(b, "%c%c", sep, isdup(f) ? '*' : ' ');
    if (cfg.prsize) lineadd(b, "%c%lu", sep, static_cast<unsigned long>(f.size));
    if (cfg.prdate) {
        dtparts d = unpackdt(f.date, f.time);
        setdatefields(d);
        lineadd(b, "%c%d%c%d%c%d", sep, *dateorder.first, sep, *dateorder.second, sep,
                *dateorder.third);
        if (cfg.prtime) {
            lineadd(b, "%c%d%c%d", sep, d.hour, sep, d.min);
            if (cfg.prsecs) lineadd(b, "%c%d", sep, d.sec);
        }
    }
    if (cfg.prvol) lineadd(b, "%c\"%s\"", sep, volname(f));
    if (cfg.prsubdir) lineadd(b, "%c%s", sep, pathof(f));
    if (cfg.prarcname) {
        linech(b, sep);
        if (ismember(f)) lineadd(b, "%s", cat.filetab[f.sub].name);
    }
}

// "Volume label" or "Subdirectory" over the fixed columns (or the volume
// name or path itself, when its own column is off), then the other columns.
static void idline(linebuf &b, const filerec &f)
{
    int w = infowidth();
    int own = f.sub == 0 ? cfg.prvol : cfg.prsubdir;
    const char *what = f.sub == 0 ? volname(f) : subname(f.sub);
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
    tailfields(b, f);
}

void buildline(uint16_t i)
{
    const filerec &f = cat.filetab[i];
    linebuf b = linestart();
    if (f.name[0] == '\0')
        idline(b, f);
    else if (out.exporting)
        exportline(b, f);
    else
        fileline(b, f);
    lst.linelen = b.len;
    lst.prevfile = i;
    memcpy(lst.prevname, f.name, sizeof lst.prevname);
    memcpy(lst.prevext, f.ext, sizeof lst.prevext);
    lst.prevname[8] = lst.prevext[3] = '\0';
}
