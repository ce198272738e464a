// The recursive directory walk: each directory's files, then its
// subdirectories depth first, one subdirectory entry and one ID record each.
#include <cstdio>
#include <cstring>

#include "catalog/catalog.h"
#include "config/config.h"
#include "console/input.h"
#include "console/screen.h"
#include "index/limits.h"
#include "index/scan.h"
#include "platform/sys/heap.h"
#include "console/paging.h"
#include "console/conmode.h"
#include "console/onbreak.h"
#include "console/msgbuf.h"

scanstate scan;

void countline()
{
    if (++scan.linecount >= conset.rows && !scan.nopause) {
        morewait();
        scan.pauses++;
        scan.linecount = 1;
    }
}

// Makes the subdirectory entry and its ID record for the directory whose full
// path (drive letter first, no trailing backslash) is in sub. Returns 0, 1
// when a table is full (the entry or record is withdrawn and the walk of
// this level ends), 2 when the path text could not be allocated.
static int addsubdir(const char *sub)
{
    char *p = zstrdup(sub + 2);
    if (!p) return 2;
    cat.subpath[cat.ns] = p;
    cat.subdisk[cat.ns] = cat.nv;
    scan.cursub = cat.ns;
    if (++cat.ns >= cat.maxsubdirs) {
        limitreached("subdirectories", cat.maxsubdirs);
        cat.ns--;
        zfree(cat.subpath[cat.ns]); // the withdrawn entry owns nothing any more
        cat.subpath[cat.ns] = nullptr;
        return 1;
    }
    filerec &r = cat.filetab[cat.nf];
    r = filerec{};
    strcpy(r.ext, "ID");
    r.disk = cat.nv;
    r.sub = scan.cursub;
    if (takefile()) return 1;
    scan.dirids++;
    return 0;
}

// Counts a line of len characters once for each screen row it takes.
static void countrows(size_t len)
{
    size_t width = conset.cols > 0 ? static_cast<size_t>(conset.cols) : 80;
    size_t row = 0;
    do
        countline();
    while ((row += width) < len);
}

// The directory's own files: "No files found in " when there are none.
// Returns 0, or 1 when FILEDIRX ran out of memory.
static int scanfiles(const char *spec, int display)
{
    char *marker = FILEDIRX(spec, 0, display);
    if (!marker) return 1;
    if (marker[0] == 0) {
        static const char none[] = "No files found in ";
        countrows(sizeof none - 1 + strlen(spec));
        putmsg(none, 1);
        putline(spec, 1);
    }
    zfree(marker);
    return 0;
}

// The notice for a subdirectory whose path would not fit the path buffers,
// counted like the scan's other lines (one for each screen row it takes):
// no entry is made, the walk goes on.
static void toolong(const char *path, const char *name)
{
    static const char notice[] = "Path too long, subdirectory skipped: ";
    countrows(sizeof notice - 1 + strlen(path) + strlen(name));
    putmsg(notice, 1);
    putmsg(path, 1);
    putline(name, 1);
}

// Walks the subdirectories named in list, below path. Returns 1 on an
// out-of-memory condition, else 0.
static int walksubdirs(const char *path, const char *list, char *sub, int display)
{
    size_t plen = strlen(path);
    for (const char *name = list; *name; name += strlen(name) + 1) {
        if (display && cbrk.aborted) break;
        // The child forms its own spec from this path, a backslash and "*.*".
        if (plen + strlen(name) + 1 + 3 >= pathbufsize) {
            toolong(path, name);
            continue;
        }
        memcpy(sub, path, plen);
        strcpy(sub + plen, name);
        if (!display) {
            int rc = addsubdir(sub);
            if (rc == 2) return 1;
            if (rc == 1) break;
        }
        strcat(sub, "\\");
        zorvfl(sub, display);
    }
    return 0;
}

void zorvfl(const char *path, int display)
{
    if (strlen(path) + 3 >= pathbufsize)
        return; // no room for its search spec: nothing DOS could find there
    char *spec = static_cast<char *>(zmalloc(pathbufsize));
    char *sub = static_cast<char *>(zmalloc(pathbufsize));
    char *list = nullptr;
    int failed = !spec || !sub;
    if (!failed) {
        strcpy(spec, path);
        strcat(spec, "*.*");
        failed = scanfiles(spec, display);
    }
    if (!failed) {
        list = FILEDIRX(spec, 0x10, display);
        failed = !list || walksubdirs(path, list, sub, display);
    }
    if (failed) hitkey("Out of memory in routine zorvfl", hk_plain);
    zfree(list);
    zfree(sub);
    zfree(spec);
}
