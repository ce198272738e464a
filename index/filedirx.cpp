// FILEDIRX: one directory's scan through DOS find first/next, for files
// (records or a listing) and for the names of its subdirectories; the
// volume-label form is the label reader's.
#include <cstdio>
#include <cstring>

#include "catalog/catalog.h"
#include "catalog/wildmatch.h"
#include "config/config.h"
#include "console/input.h"
#include "console/screen.h"
#include "index/arcread.h"
#include "index/pkread.h"
#include "index/label.h"
#include "index/limits.h"
#include "console/names.h"
#include "index/scan.h"
#include "platform/dos/conio.h"
#include "platform/dos/dosdisk.h"
#include "platform/sys/heap.h"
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
    splitfound(d.name, r.name, r.ext);
    r.date = d.date;
    r.time = d.time;
    r.size = d.size;
    r.disk = cat.nv;
    r.sub = scan.cursub;
    if (takefile()) return 1;
    scan.command = scan.command || iscommand(r);
    if (corelow()) return 1;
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
    cleanfound(d.name);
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

// Catalogue mode searches a directory's files with the directory bit too
// and keeps its subdirectories' names in the memo for the pass after it.
// (The listing polls the console, where a hot key may change the disk, so
// display mode searches twice.)
bool memoizing(const char *spec, int attr, int display)
{
    return attr == 0 && !display && strlen(spec) < sizeof scan.memo.spec;
}

void memobegin(const char *spec)
{
    dirmemo &m = scan.memo;
    m.valid = false;
    m.pauses = scan.pauses;
    m.hits = 0;
    m.ndirs = 0;
    strcpy(m.spec, spec);
}

// Notes one found entry as the subdirectory pass would take it. Returns
// false when the memo has no room left.
bool memoentry(const dosdta &d)
{
    dirmemo &m = scan.memo;
    uint32_t at = m.hits++;
    if (d.name[0] == '.' || (d.attr | keepbits) != (fa_dir | keepbits)) return true;
    if (m.ndirs >= memodirs) return false;
    m.at[m.ndirs] = at;
    memcpy(m.names[m.ndirs], d.name, sizeof d.name);
    cleanfound(m.names[m.ndirs]);
    m.ndirs++;
    return true;
}

// The memo answers the subdirectory pass of spec when the file pass saw the
// whole directory and no pause since has let the disk change.
bool memofits(const char *spec)
{
    const dirmemo &m = scan.memo;
    return m.valid && m.pauses == scan.pauses && strcmp(m.spec, spec) == 0;
}

// The subdirectory pass from the memo: the same names, and a Ctrl-Break
// check at each place the search would have made one (its find first and
// one find next per entry). Returns 0, or 2 when the name list could not grow.
int memonames(namelist &names)
{
    dirmemo &m = scan.memo;
    m.valid = false;
    dos_breakcheck();
    uint32_t i = 0;
    int k = 0;
    while (i < m.hits && !cbrk.aborted) {
        if (k < m.ndirs && m.at[k] == i) {
            if (addname(names, m.names[k++])) return 2;
            dos_breakcheck();
            i++;
            continue;
        }
        // The hits up to the next subdirectory give no names: their checks at once.
        uint32_t upto = k < m.ndirs ? m.at[k] : m.hits;
        i += uint32_t(dos_breakchecks(int(upto - i)));
    }
    return 0;
}

} // namespace

int limithits = 0;

void limitreached(const char *what, int max)
{
    snprintf(msgbuf, msgbufsize, "Reached limit of %d %s", max, what);
    hitkey(msgbuf, hk_plain);
    limithits++;
}

int tablefull()
{
    limitreached("files", cat.maxfiles);
    cat.nf--;
    return 1;
}

bool namedcommand(const filerec &r)
{
    return !(r.disk & arcmember) && wildmatch("COMMAND", r.name) && wildmatch("COM", r.ext);
}

int corelow()
{
    if (coreleft() >= 4096) return 0;
    hitkey("Almost out of memory, directory partially processed", hk_plain);
    return 1;
}

char *FILEDIRX(const char *spec, int attr, int display)
{
    if (attr == fa_label) {
        scan.memo.valid = false; // a new disk's label: no earlier pass speaks for it
        return getlabel(spec, display);
    }
    dosdta d{};
    dos_setdta(&d);
    auto *marker = static_cast<char *>(zcalloc(2, 1));
    if (!marker) {
        hitkey("Out of memory in FILEDIRX", hk_plain);
        return nullptr;
    }
    if (display && attr == 0 && !cbrk.aborted) {
        countline();
        putline(spec, 1);
    }
    namelist names;
    int rc = 0;
    if (attr == fa_dir && memofits(spec)) {
        rc = memonames(names);
    } else {
        bool memo = memoizing(spec, attr, display);
        if (memo) memobegin(spec);
        int err = dos_findfirst(spec, memo ? fa_dir : attr);
        for (; err == 0 && rc == 0; err = dos_findnext()) {
            if (cbrk.aborted) break;
            if (memo && !memoentry(d)) memo = false;
            rc = takeentry(d, spec, attr, display, marker, names);
            dos_setdta(&d); // arcread and the messages may have used DOS meanwhile
        }
        scan.memo.valid = memo && rc == 0 && err == doserr_nomore;
    }
    if (rc == 2) {
        zfree(names.buf);
        zfree(marker);
        hitkey("Out of memory in FILEDIRX", hk_plain);
        return nullptr;
    }
    if (attr != fa_dir) return marker;
    zfree(marker);
    char *list = finishlist(names);
    if (!list) hitkey("Out of memory in FILEDIRX", hk_plain);
    return list;
}
