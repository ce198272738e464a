// Loading the database file: getzor (the G command and the start-up load) and
// readdb, which checks every count, index and read and leaves either the
// whole catalogue of the file or an empty one.
#include "catalog/database.h"

#include <cstdint>
#include <cstring>

#include "catalog/catalog.h"
#include "catalog/dbread.h"
#include "catalog/filename.h"
#include "console/input.h"
#include "console/screen.h"
#include "console/readychk.h"
#include "platform/dos/dosdisk.h"
#include "platform/dos/dosfile.h"
#include "platform/sys/env.h"
#include "platform/sys/heap.h"
#include "console/msgbuf.h"

namespace
{

constexpr int dbbufsize = 2048;
constexpr int strroom = 255;

enum class rdstat { ok, readerr, nocore };

// Where the reading stands, for the messages of a failed load.
struct loadpos {
    int disk = -1; // index of the disk, subdirectory and file reached
    int sub = -1;
    int file = -1;
    bool v1 = false;       // a version 1.x file: no category markers
    bool badnamed = false; // the fixed part of the file record reached was read
};

uint16_t word(const unsigned char *p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t dword(const unsigned char *p)
{
    return word(p) | static_cast<uint32_t>(word(p + 2)) << 16;
}

// A 16-bit word; 0xFFFF (which is also what the end of the file gives) is refused.
bool readword(dbcursor *in, uint16_t *w)
{
    unsigned char b[2];
    if (!dbread(in, b, 2)) return false;
    *w = word(b);
    return *w != 0xFFFF;
}

// Reads a line into an owned copy; nullptr in *out for none read. The copy
// ends at the first NUL the kept line holds, as a copy of the line read
// into a buffer would.
rdstat readcopy(dbcursor *in, char *line, char **out)
{
    *out = nullptr;
    size_t kept;
    if (const unsigned char *p = dbtakeline(in, strroom, &kept)) {
        // Whole in the cursor: copied once, straight into its own block.
        // NUL and 0x80 (a NUL once bit 7 goes) are rare: two quick scans.
        size_t n = kept;
        if (memchr(p, 0, kept) || memchr(p, 0x80, kept)) {
            n = 0;
            while (n < kept && (p[n] & 0x7F) != 0)
                n++;
        }
        char *t = static_cast<char *>(zmalloc(n + 1));
        if (!t) return rdstat::nocore;
        dbkeepbytes(t, p, n);
        t[n] = '\0';
        *out = t;
        return rdstat::ok;
    }
    if (!dbreadstr(line, strroom, in)) return rdstat::readerr;
    *out = zstrdup(line);
    return *out ? rdstat::ok : rdstat::nocore;
}

rdstat readdisk(dbcursor *in, diskrec *d)
{
    // The name is read like a text line: at most 11 bytes, ending after a line
    // feed. No name holds one (the 11 characters are written unterminated), so
    // a line feed there means the record is damaged and the rest out of step.
    int n = 0;
    while (n < 11) {
        int c = dbgetc(in);
        if (c == EOF || c == '\n') return rdstat::readerr;
        d->name[n++] = static_cast<char>(c);
    }
    d->name[n] = '\0';
    unsigned char b[15];
    if (!dbread(in, b, sizeof b)) return rdstat::readerr;
    d->total = dword(b);
    d->free = dword(b + 4);
    d->files = word(b + 8);
    d->subdirs = word(b + 10);
    d->indexed = word(b + 12);
    d->bootable = static_cast<char>(b[14]);
    return rdstat::ok;
}

rdstat readsubs(dbcursor *in, char *line, loadpos *pos)
{
    for (unsigned i = 0; i < cat.ns; i++) {
        uint16_t owner;
        if (!readword(in, &owner) || (i > 0 && owner >= cat.nv)) return rdstat::readerr;
        cat.subdisk[i] = owner;
        rdstat st = readcopy(in, line, &cat.subpath[i]);
        if (st != rdstat::ok) return st;
        pos->sub = static_cast<int>(i);
    }
    return rdstat::ok;
}

// An optional text after its marker byte: a blank means none.
rdstat readtext(dbcursor *in, char *line, char **out)
{
    int marker = dbgetc(in);
    if (marker == EOF) return rdstat::readerr;
    if (marker == ' ') return rdstat::ok;
    return readcopy(in, line, out);
}

// The table sizes the indices of a file record are checked against.
struct tablecounts {
    unsigned nv, ns, nf;
};

// The stored indices must point into the tables, or the file is refused.
bool indicesok(const filerec *f, const tablecounts &n)
{
    unsigned d = f->disk & ~unsigned(arcmember);
    if (d >= n.nv) return false;
    return (f->disk & arcmember) ? f->sub < n.nf : f->sub < n.ns;
}

// One file record; *named tells whether its fixed part (name, extension,
// indices) came from this file, so a failure can name it.
rdstat readfile(dbcursor *in, char *line, filerec *f, const tablecounts &n, bool v1, bool *named)
{
    f->comment = f->category = nullptr;
    *named = false;
    // The fixed part where it stands in the block (with the two markers
    // after it, when they are there), or copied out of two blocks.
    unsigned char part[25];
    const unsigned char *b = dbtake(in, sizeof part);
    if (!b) {
        if (!dbread(in, part, sizeof part)) return rdstat::readerr;
        b = part;
    }
    *named = true;
    memcpy(f->name, b, 9);
    f->name[8] = '\0';
    memcpy(f->ext, b + 9, 4);
    f->ext[3] = '\0';
    f->date = word(b + 13);
    f->time = word(b + 15);
    f->size = dword(b + 17);
    f->disk = word(b + 21);
    f->sub = word(b + 23);
    if (!indicesok(f, n)) return rdstat::readerr;
    // Most records have neither text: two blanks, taken at once.
    if (!v1 && b != part && in->len - in->at >= 2 && b[25] == ' ' && b[26] == ' ') {
        in->at += 2;
        return rdstat::ok;
    }
    rdstat st = readtext(in, line, &f->comment);
    if (st == rdstat::ok && !v1) st = readtext(in, line, &f->category);
    return st;
}

rdstat readfiles(dbcursor *in, char *line, loadpos *pos)
{
    const tablecounts n{cat.nv, cat.ns, cat.nf};
    filerec *tab = cat.filetab;
    for (unsigned i = 0; i < n.nf; i++) {
        pos->file = static_cast<int>(i);
        rdstat st = readfile(in, line, &tab[i], n, pos->v1, &pos->badnamed);
        if (st != rdstat::ok) return st;
    }
    return rdstat::ok;
}

// Magic, version and the three counts, which go into the catalogue's counts.
// *refused is set when a message already refused the file.
rdstat readhead(dbcursor *in, const char *name, char *line, loadpos *pos, bool *refused)
{
    *refused = false;
    if (!dbreadstr(line, 9, in)) return rdstat::readerr;
    if (strcmp(line, "ZORVELIN") != 0) {
        snprintf(msgbuf, msgbufsize, "%s is not a ZORVELIN database!", name);
        hitkey(msgbuf, hk_plain);
        *refused = true;
        return rdstat::ok;
    }
    if (!dbreadstr(line, 7, in)) return rdstat::readerr;
    pos->v1 = line[0] == '1';
    uint16_t nv, ns, nf;
    if (!readword(in, &nv) || !readword(in, &ns) || !readword(in, &nf)) return rdstat::readerr;
    if (nv > cat.maxdisks || ns > cat.maxsubdirs || nf > cat.maxfiles) {
        snprintf(msgbuf, msgbufsize,
                 "Database too large, has %d files, %d subdirectories, %d disks", nf, ns, nv);
        hitkey(msgbuf, hk_nowait);
        hitkey("Configuration info must be changed to read this database.", hk_nobell);
        *refused = true;
        return rdstat::ok;
    }
    if (ns == 0) // every database holds the root entry
        return rdstat::readerr;
    cat.nv = nv;
    cat.ns = ns;
    cat.nf = nf;
    return rdstat::ok;
}

// The disk name of a record read from this file, for the read-error message.
const char *diskname(const filerec *f)
{
    unsigned d = f->disk & ~unsigned(arcmember);
    return d < cat.nv ? cat.disktab[d].name : "?";
}

// The last record read whole and the first that failed: both from this file
// only, so a record that was never read (its slot still holding whatever was
// there before) is not named.
void lastgood(const loadpos *pos)
{
    const filerec *good = &cat.filetab[pos->file - 1];
    if (pos->badnamed) {
        const filerec *bad = &cat.filetab[pos->file];
        snprintf(msgbuf, msgbufsize,
                 "Last good, first bad: %.8s.%.3s on %.11s and %.8s.%.3s on %.11s", good->name,
                 good->ext, diskname(good), bad->name, bad->ext, diskname(bad));
    } else {
        snprintf(msgbuf, msgbufsize,
                 "Last good, first bad: %.8s.%.3s on %.11s and file %d, not read", good->name,
                 good->ext, diskname(good), pos->file);
    }
    hitkey(msgbuf, hk_nobell);
}

void readerror(const loadpos *pos)
{
    snprintf(msgbuf, msgbufsize, "Error reading database, nv, ns, nf = %d, %d, %d.", pos->disk,
             pos->sub, pos->file);
    hitkey(msgbuf, hk_plain);
    if (pos->file >= 1) lastgood(pos);
}

// Releases every text this load read and leaves the empty catalogue: the
// paths up to the subdirectory reached and the texts of the file records up
// to the one reached (whose texts were cleared before it was read).
void cleanup(const loadpos *pos)
{
    for (int i = 0; i <= pos->sub; i++) {
        zfree(cat.subpath[i]);
        cat.subpath[i] = nullptr;
    }
    for (int i = 0; i <= pos->file; i++) {
        zfree(cat.filetab[i].comment);
        zfree(cat.filetab[i].category);
        cat.filetab[i].comment = cat.filetab[i].category = nullptr;
    }
    cat.nv = cat.nf = cat.ns = 0;
    mkroot();
}

rdstat readbody(dbcursor *in, char *line, loadpos *pos)
{
    for (unsigned i = 0; i < cat.nv; i++) {
        pos->disk = static_cast<int>(i);
        if (readdisk(in, &cat.disktab[i]) != rdstat::ok) return rdstat::readerr;
    }
    rdstat st = readsubs(in, line, pos);
    return st == rdstat::ok ? readfiles(in, line, pos) : st;
}

} // namespace

// The load itself, from the cursor's stream or bytes.
static int readfrom(dbcursor *cur, const char *name)
{
    char line[strroom + 1];
    loadpos pos;
    bool refused = false;
    rdstat st = readhead(cur, name, line, &pos, &refused);
    if (st == rdstat::ok && !refused) st = readbody(cur, line, &pos);
    dbrelease(cur);
    if (st == rdstat::ok && !refused) return 0;
    if (st == rdstat::readerr)
        readerror(&pos);
    else if (st == rdstat::nocore)
        hitkey("Out of core in routine getzor, quit and restart recommended", hk_plain);
    cleanup(&pos);
    return 1;
}

int readdb(FILE *fp, const char *name)
{
    dbcursor cur;
    cur.fp = fp;
    return readfrom(&cur, name);
}

int readdbbytes(const void *bytes, size_t n, const char *name)
{
    dbcursor cur;
    dbfrommemory(&cur, bytes, n);
    return readfrom(&cur, name);
}

// The file name step: completes dbname from ZORVDIR and the default and,
// unless the name came from the command line, asks for it. Returns 0 to go on.
static int askloadname()
{
    cat.dbname = mkname(cat.dbname, dos_getenv("ZORVDIR"), dbdefault, 1, 0);
    if (!cat.dbname) return 1;
    if (!cat.dbarg) {
        putmsg("\nName of input file (default ", 1);
        putmsg(cat.dbname, 1);
        putmsg("), ", 1);
        putmsg("ESC to abort", 1);
        putmsg(":", 1);
        newline(1);
        char *typed = getname(60, 1);
        cat.dbname = mkname(typed, cat.dbname, "", 1, 1);
        if (escaped || !cat.dbname) return 1;
    }
    cat.dbarg = 0;
    return 0;
}

void getzor()
{
    if (cat.dirty && cat.nv > 0) {
        hitkey("\nDatabase has not been saved, reading will destroy the in-core data.\n"
               "Do you want to do this (Y/N)? ",
               hk_nowait);
        if (yesno(0) == 0) return;
    }
    if (askloadname() != 0) return;
    dos_diskreset();
    if (readychk(cat.dbname) != 0) return;
    FILE *fp = dos_fopen(cat.dbname, "rb");
    if (!fp) {
        snprintf(msgbuf, msgbufsize, "File %s not found", cat.dbname);
        hitkey(msgbuf, hk_plain);
        return;
    }
    freecat();
    char *buf = static_cast<char *>(zmalloc(dbbufsize));
    if (!buf) {
        fclose(fp);
        hitkey("Out of core in routine getzor, quit and restart recommended", hk_plain);
        mkroot();
        return;
    }
    setvbuf(fp, buf, _IOFBF, dbbufsize);
    snprintf(msgbuf, msgbufsize, "\nLoading from %s...", cat.dbname);
    putmsg(msgbuf, 1);
    synccur(1);
    int rc = readdb(fp, cat.dbname);
    int closed = fclose(fp);
    zfree(buf);
    if (rc != 0) return;
    if (closed != 0)
        hitkey("\nError closing file", hk_plain);
    else
        putmsg("\n\nReady", 1);
    cat.dirty = 0;
    cat.dbknown = 1;
}
