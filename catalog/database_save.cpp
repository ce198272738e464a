// Saving the database file (the W command): the name, the .BAK file or the
// overwrite question, then the whole catalogue written under a temporary name
// beside the database and put in its place only when every write succeeded;
// a failed save puts the previous database back under its name.
#include <cstdint>
#include <cstring>

#include "console/sysinfo.h"
#include "catalog/catalog.h"
#include "catalog/database.h"
#include "catalog/filename.h"
#include "console/input.h"
#include "console/screen.h"
#include "console/readychk.h"
#include "platform/dos/dosdisk.h"
#include "platform/dos/dosfile.h"
#include "platform/sys/env.h"
#include "platform/sys/heap.h"
#include "console/msgbuf.h"

static void putword(unsigned char *p, uint16_t w)
{
    p[0] = static_cast<unsigned char>(w);
    p[1] = static_cast<unsigned char>(w >> 8);
}

static void putdword(unsigned char *p, uint32_t d)
{
    putword(p, static_cast<uint16_t>(d));
    putword(p + 2, static_cast<uint16_t>(d >> 16));
}

static bool writeword(FILE *fp, uint16_t w)
{
    unsigned char b[2];
    putword(b, w);
    return fwrite(b, 1, 2, fp) == 2;
}

static bool writedisk(FILE *fp, const diskrec *d)
{
    unsigned char b[26];
    memset(b, ' ', 11);
    memcpy(b, d->name, strnlen(d->name, 11));
    putdword(b + 11, d->total);
    putdword(b + 15, d->free);
    putword(b + 19, d->files);
    putword(b + 21, d->subdirs);
    putword(b + 23, d->indexed);
    b[25] = static_cast<unsigned char>(d->bootable);
    return fwrite(b, 1, sizeof b, fp) == sizeof b;
}

// A marker and its text, or a blank for none.
static bool writetext(FILE *fp, const char *s)
{
    if (!s) return putc(' ', fp) != EOF;
    return putc('C', fp) != EOF && writestr(s, fp) == 0;
}

static bool writefile(FILE *fp, const filerec *f)
{
    // Bytes after the terminators are written as zeros, so equal catalogues
    // give equal files.
    unsigned char b[25] = {};
    memcpy(b, f->name, strnlen(f->name, 8));
    memcpy(b + 9, f->ext, strnlen(f->ext, 3));
    putword(b + 13, f->date);
    putword(b + 15, f->time);
    putdword(b + 17, f->size);
    putword(b + 21, f->disk);
    putword(b + 23, f->sub);
    return fwrite(b, 1, sizeof b, fp) == sizeof b && writetext(fp, f->comment) &&
           writetext(fp, f->category);
}

int writedb(FILE *fp)
{
    bool ok = writestr("ZORVELIN", fp) == 0 && writestr(zversion, fp) == 0 &&
              writeword(fp, cat.nv) && writeword(fp, cat.ns) && writeword(fp, cat.nf);
    for (unsigned i = 0; ok && i < cat.nv; i++)
        ok = writedisk(fp, &cat.disktab[i]);
    for (unsigned i = 0; ok && i < cat.ns; i++)
        ok = writeword(fp, i == 0 ? 0 : cat.subdisk[i]) &&
             writestr(i == 0 ? "Root" : cat.subpath[i], fp) == 0;
    for (unsigned i = 0; ok && i < cat.nf; i++)
        ok = writefile(fp, &cat.filetab[i]);
    if (ok) ok = fflush(fp) == 0;
    return ok && !ferror(fp) ? 0 : 1;
}

// The name step. Returns 0 to go on.
static int asksavename()
{
    cat.dbname = mkname(cat.dbname, dos_getenv("ZORVDIR"), dbdefault, 1, 0);
    if (!cat.dbname) return 1;
    newline(1);
    putmsg("Name of output file (default ", 1);
    putmsg(cat.dbname, 1);
    putline("):", 1);
    char *typed = getname(60, 1);
    cat.dbname = mkname(typed, cat.dbname, "", 1, 1);
    if (escaped || !cat.dbname) return 1;
    return blankchk(cat.dbname);
}

static int dosexists(const char *name)
{
    FILE *fp = dos_fopen(name, "rb");
    if (fp) fclose(fp);
    return fp != nullptr;
}

static int dosready(const char *name)
{
    dos_diskreset();
    return readychk(name);
}

static FILE *dostemp(const char *name, int *err)
{
    return dos_fcreatetemp(name, err);
}

const savefiles dosfiles = {dosexists, dos_unlink,  dos_fbackup, dos_rename,
                            dostemp,   dos_fcommit, dosready,    true};

// How the previous database was kept before the new one is written.
enum oldkept { kept_none, kept_renamed, kept_copied };

// With .BAK files: the old .BAK erased and the old database renamed to it
// (a database that is a link keeps its link and its content is copied to the
// .BAK instead). Without: the overwrite question. Returns 0 to go on.
static int keepold(const char *name, const char *bak, const savefiles &io, oldkept *kept)
{
    *kept = kept_none;
    if (!io.exists(name)) return 0;
    if (cat.makebak) {
        if (io.exists(bak)) {
            if (io.unlink(bak) != 0) {
                hitkey("Unable to erase old .BAK file, new file not saved", hk_plain);
                return 1;
            }
            putline("Erasing old .BAK file", 1);
        }
        bool copied = false;
        if (io.backup(name, bak, &copied) != 0) {
            snprintf(msgbuf, msgbufsize, "Unable to rename %s as %s, new file not saved", name,
                     bak);
            hitkey(msgbuf, hk_plain);
            return 1;
        }
        *kept = copied ? kept_copied : kept_renamed;
        putmsg("Old file renamed ", 1);
        putline(bak, 1);
        return 0;
    }
    if (!io.ask) return 0;
    putmsg(name, 1);
    putmsg(" already exists, OK to overwrite it (Y/N)? ", 1);
    if (yesno(-1) == 0) {
        hitkey("Database not saved", hk_nobell);
        return 1;
    }
    return 0;
}

// After a failed save, the database renamed to .BAK goes back under its name;
// a copy is erased, as the database under its name was never touched.
static void putback(const char *name, const char *bak, const savefiles &io, oldkept kept)
{
    if (kept == kept_copied) io.unlink(bak);
    if (kept != kept_renamed || io.rename(bak, name) == 0) return;
    snprintf(msgbuf, msgbufsize, "Unable to rename %s as %s", bak, name);
    hitkey(msgbuf, hk_plain);
}

// Writes the catalogue beside name and puts it in its place; when that
// fails, the previous database kept as bak is put back. Returns 0 when saved.
static int writeout(const char *name, const char *bak, const savefiles &io, oldkept kept)
{
    FILE *fp = io.createtemp(name, nullptr);
    if (!fp) {
        snprintf(msgbuf, msgbufsize, "Unable to open file %s for output", name);
        hitkey(msgbuf, hk_plain);
        putback(name, bak, io, kept);
        return 1;
    }
    snprintf(msgbuf, msgbufsize, "\nSaving to file %s...", name);
    putmsg(msgbuf, 1);
    synccur(1);
    if (writedb(fp) != 0) {
        dos_fdiscard(fp);
        hitkey("Error writing file", hk_plain);
        putback(name, bak, io, kept);
        return 1;
    }
    if (io.commit(fp, name) != 0) {
        hitkey("Error closing file", hk_plain);
        putback(name, bak, io, kept);
        return 1;
    }
    putline("\nReady", 1);
    cat.dirty = 0;
    cat.dbknown = 1;
    return 0;
}

int savecat(const char *name, const char *bak, const savefiles &io)
{
    if (cat.makebak && strcmp(bak, name) == 0) {
        hitkey("You don't really want to use .BAK as the file extension do you?", hk_plain);
        return 1;
    }
    oldkept kept = kept_none;
    if (io.ready && io.ready(name) != 0) return 1;
    if (keepold(name, bak, io, &kept) != 0) return 1;
    return writeout(name, bak, io, kept);
}

void savezor()
{
    if (asksavename() != 0) return;
    char *bak = mergename(".BAK", cat.dbname);
    if (!bak) return;
    savecat(cat.dbname, bak, dosfiles);
    zfree(bak);
}
