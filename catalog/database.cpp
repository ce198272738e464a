// Reading the database file: readdb, which checks every count, index and
// read and leaves either the whole catalogue of the file or an empty one,
// and its quiet form for a catalogue of the caller's own.
#include "catalog/database.h"

#include <cstdint>
#include <cstring>

#include "catalog/catalog.h"
#include "catalog/dbread.h"
#include "console/input.h"
#include "console/screen.h"
#include "platform/sys/heap.h"
#include "console/msgbuf.h"

namespace
{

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

// Where a load stands: the catalogue it fills, where its texts go (each in
// a block of its own, or all in the arena) and whether it may talk.
struct dbload {
    catalogue &c;
    textarena *arena; // nullptr: the budgeted heap
    bool quiet;       // nothing said: the caller reads it again to say why
};

// Room for a text of n bytes and its NUL, from the arena or the heap.
char *textroom(dbload &ld, size_t n)
{
    if (!ld.arena) return static_cast<char *>(zmalloc(n + 1));
    textarena &a = *ld.arena;
    if (static_cast<size_t>(a.end - a.at) < n + 1) return nullptr;
    char *t = a.at;
    a.at += n + 1;
    return t;
}

// Reads a line into an owned copy; nullptr in *out for none read. The copy
// ends at the first NUL the kept line holds, as a copy of the line read
// into a buffer would.
rdstat readcopy(dbload &ld, dbcursor *in, char *line, char **out)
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
        char *t = textroom(ld, n);
        if (!t) return rdstat::nocore;
        dbkeepbytes(t, p, n);
        t[n] = '\0';
        *out = t;
        return rdstat::ok;
    }
    if (!dbreadstr(line, strroom, in)) return rdstat::readerr;
    size_t n = strlen(line);
    if (!(*out = textroom(ld, n))) return rdstat::nocore;
    memcpy(*out, line, n + 1);
    return rdstat::ok;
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

rdstat readsubs(dbload &ld, dbcursor *in, char *line, loadpos *pos)
{
    catalogue &c = ld.c;
    for (unsigned i = 0; i < c.ns; i++) {
        uint16_t owner;
        if (!readword(in, &owner) || (i > 0 && owner >= c.nv)) return rdstat::readerr;
        c.subdisk[i] = owner;
        rdstat st = readcopy(ld, in, line, &c.subpath[i]);
        if (st != rdstat::ok) return st;
        pos->sub = static_cast<int>(i);
    }
    return rdstat::ok;
}

// An optional text after its marker byte: a blank means none.
rdstat readtext(dbload &ld, dbcursor *in, char *line, char **out)
{
    int marker = dbgetc(in);
    if (marker == EOF) return rdstat::readerr;
    if (marker == ' ') return rdstat::ok;
    return readcopy(ld, in, line, out);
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
rdstat readfile(dbload &ld, dbcursor *in, char *line, filerec *f, const tablecounts &n, bool v1,
                bool *named)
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
    rdstat st = readtext(ld, in, line, &f->comment);
    if (st == rdstat::ok && !v1) st = readtext(ld, in, line, &f->category);
    return st;
}

rdstat readfiles(dbload &ld, dbcursor *in, char *line, loadpos *pos)
{
    const tablecounts n{ld.c.nv, ld.c.ns, ld.c.nf};
    filerec *tab = ld.c.filetab;
    for (unsigned i = 0; i < n.nf; i++) {
        pos->file = static_cast<int>(i);
        rdstat st = readfile(ld, in, line, &tab[i], n, pos->v1, &pos->badnamed);
        if (st != rdstat::ok) return st;
    }
    return rdstat::ok;
}

// Magic, version and the three counts, which go into the catalogue's counts.
// *refused is set when a message already refused the file.
rdstat readhead(dbload &ld, dbcursor *in, const char *name, char *line, loadpos *pos, bool *refused)
{
    catalogue &c = ld.c;
    *refused = false;
    if (!dbreadstr(line, 9, in)) return rdstat::readerr;
    if (strcmp(line, "ZORVELIN") != 0) {
        *refused = true;
        if (ld.quiet) return rdstat::ok;
        snprintf(msgbuf, msgbufsize, "%s is not a ZORVELIN database!", name);
        hitkey(msgbuf, hk_plain);
        return rdstat::ok;
    }
    if (!dbreadstr(line, 7, in)) return rdstat::readerr;
    pos->v1 = line[0] == '1';
    uint16_t nv, ns, nf;
    if (!readword(in, &nv) || !readword(in, &ns) || !readword(in, &nf)) return rdstat::readerr;
    if (nv > c.maxdisks || ns > c.maxsubdirs || nf > c.maxfiles) {
        *refused = true;
        if (ld.quiet) return rdstat::ok;
        snprintf(msgbuf, msgbufsize,
                 "Database too large, has %d files, %d subdirectories, %d disks", nf, ns, nv);
        hitkey(msgbuf, hk_nowait);
        hitkey("Configuration info must be changed to read this database.", hk_nobell);
        return rdstat::ok;
    }
    if (ns == 0) // every database holds the root entry
        return rdstat::readerr;
    c.nv = nv;
    c.ns = ns;
    c.nf = nf;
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

rdstat readbody(dbload &ld, dbcursor *in, char *line, loadpos *pos)
{
    for (unsigned i = 0; i < ld.c.nv; i++) {
        pos->disk = static_cast<int>(i);
        if (readdisk(in, &ld.c.disktab[i]) != rdstat::ok) return rdstat::readerr;
    }
    rdstat st = readsubs(ld, in, line, pos);
    return st == rdstat::ok ? readfiles(ld, in, line, pos) : st;
}

} // namespace

// The load itself, from the cursor's stream or bytes.
static int readfrom(dbload &ld, dbcursor *cur, const char *name)
{
    char line[strroom + 1];
    loadpos pos;
    bool refused = false;
    rdstat st = readhead(ld, cur, name, line, &pos, &refused);
    if (st == rdstat::ok && !refused) st = readbody(ld, cur, line, &pos);
    dbrelease(cur);
    if (st == rdstat::ok && !refused) return 0;
    if (ld.quiet) {
        // The texts are the arena's: the records simply go.
        ld.c.nv = ld.c.nf = ld.c.ns = 0;
        return 1;
    }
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
    dbload ld{cat, nullptr, false};
    return readfrom(ld, &cur, name);
}

int readdbbytes(const void *bytes, size_t n, const char *name)
{
    dbcursor cur;
    dbfrommemory(&cur, bytes, n);
    dbload ld{cat, nullptr, false};
    return readfrom(ld, &cur, name);
}

int readdbquiet(catalogue &c, const void *bytes, size_t n, textarena *texts)
{
    dbcursor cur;
    dbfrommemory(&cur, bytes, n);
    dbload ld{c, texts, true};
    return readfrom(ld, &cur, "");
}
