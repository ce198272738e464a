// listhdr: the start of a page of a file listing (the pause or page break
// before it, the title line, the report title and the column headings), and
// the name the title carries.
#include "report/lines.h"

#include <cstdio>

#include "catalog/catalog.h"
#include "catalog/filename.h"
#include "config/config.h"
#include "console/paging.h"
#include "console/screen.h"
#include "console/sysinfo.h"
#include "report/listing.h"
#include "report/output.h"
#include "report/sort.h"

void titlename(char *name, int size)
{
    if (size <= 0) return;
    if (!cat.dbknown || !cat.dbname) {
        snprintf(name, static_cast<size_t>(size), "ZORVELIN");
        return;
    }
    pathparts p;
    splitpath(cat.dbname, &p);
    snprintf(name, static_cast<size_t>(size), "%s%s", p.base, p.ext[0] ? p.ext : ".DIR");
    for (char *s = name; *s; s++)
        if (*s >= 'a' && *s <= 'z') *s = static_cast<char>(*s - ('a' - 'A'));
}

// Writes a text whose bytes go out unchanged (no highlight markers), then
// ends the line.
static void putraw(const char *s, int toscreen)
{
    for (; *s; s++)
        putch(static_cast<unsigned char>(*s), toscreen);
    newline(toscreen);
}

// The pause or clearing before a page with headers.
static void pagestart(int toscreen)
{
    if (out.outdest == 'P' && (lst.page == 1 || cfg.pagepause)) readyprt();
    if (toscreen && lst.page > 1) morewait();
    cls(toscreen);
}

// Room for the title: the lead, a title name of a whole host component and
// the rest of the line.
constexpr int titleroom = 400;

static void titleline(int toscreen, int indent)
{
    char name[pathroom + 8];
    titlename(name, sizeof name);
    const char *lead = lst.page > 1 && !cfg.pagepause && !toscreen ? "\f " : " ";
    int yearw = cfg.prwidth < 80 ? 10 : 18;
    const datetime &t = sys.today;
    char line[titleroom];
    snprintf(line, sizeof line, "%-*s%s Listing %2d:%02d  %s %d, %-*dpage %d", indent, lead, name,
             t.hour, t.min, monthof(t.month), t.day, yearw, t.year, lst.page);
    putraw(line, toscreen);
    lst.page += 1;
}

// The report title of the backups, duplicates and uniques reports.
static void reporttitle(int toscreen, int kind, int indent)
{
    if (kind < k_backups || kind > k_uniques) return;
    lst.lines += 1;
    if (kind == k_backups) {
        spaces(indent, toscreen);
        putmsg("Files on ", toscreen);
        putfield(11, srt.bakdisk < cat.nv ? cat.disktab[srt.bakdisk].name : "", toscreen);
        putraw(" without current backups", toscreen);
    } else if (kind == k_dups) {
        spaces(indent + 15, toscreen);
        putraw("Duplicate files", toscreen);
    } else {
        spaces(indent + 16, toscreen);
        putraw("Unique files", toscreen);
    }
}

static void headings(int toscreen)
{
    spaces(out.curmargin, toscreen);
    putmsg("  File name ", toscreen);
    if (cfg.dupflag) putch(' ', toscreen);
    if (cfg.prsize) putmsg("    Size", toscreen);
    if (cfg.prdate) {
        putmsg(!cfg.prtime  ? "   Updated"
               : cfg.prsecs ? "     Last updated   "
                            : "    Last updated ",
               toscreen);
        if (cfg.datestyle == 3) putch(' ', toscreen);
    }
    if (cfg.prvol) putmsg("  Disk volume", toscreen);
    if (cfg.prsubdir) putmsg(" Subdirectory", toscreen);
    newline(toscreen);
}

void listhdr(int toscreen, int kind)
{
    lst.lines = 2;
    if (!out.headers) return;
    pagestart(toscreen);
    int indent = out.curmargin + (cfg.prwidth < 80 ? 2 : 8);
    titleline(toscreen, indent);
    reporttitle(toscreen, kind, indent);
    headings(toscreen);
}
