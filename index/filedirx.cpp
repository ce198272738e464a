// FILEDIRX: one directory's scan through DOS find first/next, for files
// (records or a listing) and for the names of its subdirectories; the
// volume-label form is the label reader's.
#include <cstdio>
#include <cstring>

#include "catalog/catalog.h"
#include "config/config.h"
#include "console/input.h"
#include "console/screen.h"
#include "index/arcread.h"
#include "index/pkread.h"
#include "index/label.h"
#include "index/limits.h"
#include "console/names.h"
#include "index/scan.h"
#include "platform/conio.h"
#include "platform/dosdisk.h"
#include "platform/heap.h"
#include "console/onbreak.h"
#include "console/msgbuf.h"

namespace
{

// The subdirectory name list, grown as names arrive.
struct namelist {
    char *buf = nullptr;
    size_t len = 0; // bytes in use, the NUL of every name included
    size_t room = 0;
};

constexpr uint8_t keepbits = fa_rdonly | fa_arch;

// Appends name and its NUL. Returns 0, or 1 when the heap is exhausted.
int addname(namelist &l, const char *name)
{
    size_t n = strlen(name) + 1;
    if (l.len + n + 1 > l.room) {
        size_t room = (l.room ? l.room * 2 : 64) + n;
        auto *p = static_cast<char *>(zmalloc(room));
        if (!p) return 1;
        if (l.len) memcpy(p, l.buf, l.len);
        zfree(l.buf);
        l.buf = p;
        l.room = room;
    }
    memcpy(l.buf + l.len, name, n);
    l.len += n;
    return 0;
}

// Ends the list with its extra NUL, in a block of exactly its size when the
// heap has one (the growing block always keeps room for that NUL).
char *finishlist(namelist &l)
{
    auto *p = static_cast<char *>(zmalloc(l.len + 1));
    if (!p) {
        p = l.buf;
    } else {
        if (l.len) memcpy(p, l.buf, l.len);
        zfree(l.buf);
    }
    l.buf = nullptr;
    if (p) p[l.len] = '\0';
    return p;
}

// The display form of a found file: two blanks and the name, then a
// console-status poll so that a Ctrl-Break typed meanwhile is noticed.
void listfile(const char *name)
{
    countline();
    spaces(2, 1);
    putline(name, 1);
    dos_kbhit();
}

// Appends the record of a found file. Returns 1 when the directory's scan
// must end here (a full table, low memory, or what arcread or pkread says),
// else 0.
int addfile(const dosdta &d, const char *spec)
{
    filerec &r = cat.filetab[cat.nf];
    r = filerec{};
    splitname(d.name, r.name, r.ext);
    r.date = d.date;
    r.time = d.time;
    r.size = d.size;
    r.disk = cat.nv;
    r.sub = scan.cursub;
    if (takefile() || corelow()) return 1;
    if (!cfg.arcinfo) return 0;
    arckind kind = arc_kindof(r.ext);
    if (kind == ak_arc) return arcread(spec, d.name);
    if (kind != ak_none) return pkread(spec, d.name, kind);
    return 0;
}

// Handles one found entry. Returns 1 to end the loop, 2 when the name list
// could not grow, else 0.
int takeentry(dosdta &d, const char *spec, int attr, int display, char *marker, namelist &names)
{
    if (d.name[0] == '.') return 0;
    if ((d.attr | keepbits) != (attr | keepbits)) return 0;
    cleanname(d.name);
    if (attr == fa_dir) {
        if (addname(names, d.name)) return 2;
    } else {
        marker[0] = 'F';
    }
    if ((d.attr | keepbits) == (fa_dir | keepbits))
        return 0; // directories never become file records
    if (display) {
        listfile(d.name);
        return 0;
    }
    return addfile(d, spec);
}

} // namespace

int limithits = 0;

void limitreached(const char *what, int max)
{
    snprintf(msgbuf, msgbufsize, "Reached limit of %d %s", max, what);
    hitkey(msgbuf, 0);
    limithits++;
}

int takefile()
{
    if (++cat.nf < cat.maxfiles) return 0;
    limitreached("files", cat.maxfiles);
    cat.nf--;
    return 1;
}

int corelow()
{
    if (coreleft() >= 4096) return 0;
    hitkey("Almost out of memory, directory partially processed", 0);
    return 1;
}

char *FILEDIRX(const char *spec, int attr, int display)
{
    if (attr == fa_label) return getlabel(spec, display);
    dosdta d{};
    dos_setdta(&d);
    auto *marker = static_cast<char *>(zcalloc(2, 1));
    if (!marker) {
        hitkey("Out of memory in FILEDIRX", 0);
        return nullptr;
    }
    if (display && attr == 0 && !cbrk.aborted) {
        countline();
        putline(spec, 1);
    }
    namelist names;
    int rc = 0;
    for (int err = dos_findfirst(spec, attr); err == 0 && rc == 0; err = dos_findnext()) {
        if (cbrk.aborted) break;
        rc = takeentry(d, spec, attr, display, marker, names);
        dos_setdta(&d); // arcread and the messages may have used DOS meanwhile
    }
    if (rc == 2) {
        zfree(names.buf);
        zfree(marker);
        hitkey("Out of memory in FILEDIRX", 0);
        return nullptr;
    }
    if (attr != fa_dir) return marker;
    zfree(marker);
    char *list = finishlist(names);
    if (!list) hitkey("Out of memory in FILEDIRX", 0);
    return list;
}
