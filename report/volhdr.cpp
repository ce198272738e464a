// volhdr: the title line and the column headings of a page of the volume
// listing.
#include "report/listing.h"

#include <cstdio>

#include "catalog/filename.h"
#include "console/screen.h"
#include "console/sysinfo.h"
#include "report/lines.h"
#include "report/output.h"

void volhdr(int toscreen)
{
    if (!out.headers) return;
    cls(toscreen);
    char name[pathroom + 8];
    titlename(name, sizeof name);
    const datetime &t = sys.today;
    char line[pathroom + 120];
    snprintf(line, sizeof line, "%s Volume Listing %d:%d  %s %d, %d          page %d", name, t.hour,
             t.min, monthof(t.month), t.day, t.year, lst.page);
    spaces(out.curmargin + 8, toscreen);
    // The bytes go out as they are: a name is no place for highlight marks.
    for (const char *s = line; *s; s++)
        putch(static_cast<unsigned char>(*s), toscreen);
    newline(toscreen);
    spaces(out.curmargin + 2, toscreen);
    putline("Volume     bytes free   bytes total   files   subdirs   indexed   bootable", toscreen);
    lst.page += 1;
}
