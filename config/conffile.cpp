// The configuration file: getconf reads it into the settings, item by item;
// putconf writes it under a temporary name and puts it in place.
#include "config/conffile.h"

#include <cstdint>
#include <cstring>
#include <iterator>

#include "catalog/catalog.h"
#include "catalog/filename.h"
#include "config/config.h"
#include "console/input.h"
#include "console/screen.h"
#include "console/readychk.h"
#include "platform/dos/dosdisk.h"
#include "platform/dos/dosfile.h"
#include "platform/sys/heap.h"
#include "platform/video/video.h"
#include "console/conmode.h"
#include "console/msgbuf.h"

namespace
{

// Reads and writes the settings as one sequence of items without tags or offsets, so both
// directions must handle the same items in the same order. The tables of flags and words serve the
// reader and the writer alike, which makes their order part of the file format. Reading stores
// values as it goes and stops at the first bad item, without restoring what was already replaced.
// Writing goes to a temporary file that takes the real name only after everything was written.
constexpr const char *magic = "ZORconfig";
// The same cap as in the dialog, so a file cannot set a higher limit than the user can type.
constexpr uint16_t maxlimit = 16379;

// The flag bytes of the file, in their order.
int *const flags[] = {
    &conset.snowchk, &conset.wantraw, &cfg.expert,    &cat.makebak,   &cfg.arcinfo,
    &conset.pfibm,   &conset.color,   &cfg.truncate,  &cfg.oneline,   &cfg.pagepause,
    &cfg.dupflag,    &cfg.prsize,     &cfg.prdate,    &cfg.prtime,    &cfg.prsecs,
    &cfg.prvol,      &cfg.prsubdir,   &cfg.prarcname, &cfg.prcomment, &cfg.prcateg,
};
// The count is part of the format: 20 flags and 10 reserved bytes come before the words, and one
// more flag would shift everything after it unless both reserved loops gave up a byte.
static_assert(std::size(flags) == 20);

uint16_t limit(uint16_t v)
{
    return v > maxlimit ? maxlimit : v;
}

// A screen height the console cannot show becomes 25 rows.
void setrows(int v)
{
    // The word arrives as a signed number, so 40000 is negative here and also gives 25.
    conset.rows = v < 12 || v > maxrows ? 25 : v;
    video_setrows(conset.rows);
}

// The words of the file, in their order. Signed fields keep their 16 bits.
struct wordfield {
    // Function pairs instead of plain pointers as in flags, because the fields differ in type and
    // some setters have to clamp the value or pass it on.
    uint16_t (*get)();
    void (*set)(uint16_t);
};
const wordfield words[] = {
    {[] { return cat.maxfiles; }, [](uint16_t v) { cat.maxfiles = limit(v); }},
    {[] { return cat.maxdisks; }, [](uint16_t v) { cat.maxdisks = limit(v); }},
    {[] { return cat.maxsubdirs; }, [](uint16_t v) { cat.maxsubdirs = limit(v); }},
    {[] { return uint16_t(cfg.prwidth); }, [](uint16_t v) { cfg.prwidth = int16_t(v); }},
    {[] { return uint16_t(cfg.prlines); }, [](uint16_t v) { cfg.prlines = int16_t(v); }},
    {[] { return cfg.datestyle; },
     [](uint16_t v) {
         // Stored first, since setdateorder works from cfg.datestyle and also deals with a style
         // above 3.
         cfg.datestyle = v;
         setdateorder();
     }},
    {[] { return uint16_t(cfg.lmargin); }, [](uint16_t v) { cfg.lmargin = int16_t(v); }},
    {[] { return conset.vseg; }, [](uint16_t v) { conset.vseg = v; }},
    {[] { return uint16_t(conset.scrmode); }, [](uint16_t v) { conset.scrmode = int16_t(v); }},
    {[] { return uint16_t(conset.rows); }, [](uint16_t v) { setrows(int16_t(v)); }},
    {[] { return uint16_t(conset.cols); }, [](uint16_t v) { conset.cols = int16_t(v); }},
};
static_assert(std::size(words) == 11);

// A byte of an item: end of file and 0xFF are refused.
bool readbyte(FILE *fp, int *c)
{
    *c = getc(fp);
    return *c != EOF && *c != 0xFF;
}

bool readword(FILE *fp, uint16_t *w)
{
    unsigned char b[2];
    if (fread(b, 1, 2, fp) != 2) return false;
    *w = static_cast<uint16_t>(b[0] | b[1] << 8);
    return true;
}

bool writeword(FILE *fp, uint16_t w)
{
    // Low byte first, whatever the machine: 16379 is 3FFB in hexadecimal and is written as FB 3F.
    unsigned char b[2] = {static_cast<unsigned char>(w), static_cast<unsigned char>(w >> 8)};
    return fwrite(b, 1, 2, fp) == 2;
}

bool readdrives(FILE *fp)
{
    for (int d = 0; d < 2; d++) {
        int c;
        if (!readbyte(fp, &c) || c < 'A' || c > 'Z') return false;
        // Only the letter is replaced; the rest of both strings is already in place from the
        // defaults or askdrives.
        cfg.idxroot[d][0] = cfg.idxspec[d][0] = static_cast<char>(c);
    }
    return true;
}

bool readflags(FILE *fp)
{
    for (int *f : flags) {
        int c;
        if (!readbyte(fp, &c)) return false;
        *f = c == 'Y';
        // Called as soon as wantraw is stored, whether it was read as Y or not.
        if (f == &conset.wantraw) rawmode(1);
    }
    // The reserved bytes must be present, but their values are ignored.
    for (int i = 0; i < 10; i++)
        if (getc(fp) == EOF) return false;
    return true;
}

// A screen mode the console cannot use falls back to DOS calls: a direct
// mode needs its own adapter's segment.
void checkscreen()
{
    bool mono = conset.scrmode == 1 && conset.vseg == monoseg;
    bool color = conset.scrmode == 2 && conset.vseg == colorseg;
    if (!mono && !color) conset.scrmode = 0;
}

bool readwords(FILE *fp)
{
    for (const wordfield &w : words) {
        uint16_t v;
        if (!readword(fp, &v)) return false;
        w.set(v);
    }
    // Waits for the whole table, because the check compares two separate words, vseg and scrmode.
    checkscreen();
    for (int i = 0; i < 10; i++) {
        uint16_t v;
        if (!readword(fp, &v)) return false;
    }
    return true;
}

bool readcolors(FILE *fp)
{
    unsigned char b[24];
    // The block is read whole before a slot is changed, so a short file leaves the colours as they
    // were.
    if (fread(b, 1, sizeof b, fp) != sizeof b) return false;
    for (int r = 0; r < 4; r++) {
        auto at = [&](int col) {
            // The words are stored column by column: the foreground of row 1 is word 1 * 4 + 1 =
            // 5, bytes 10 and 11.
            return int16_t(b[(col * 4 + r) * 2] | b[(col * 4 + r) * 2 + 1] << 8);
        };
        conset.colortab[r].attrib = at(0);
        conset.colortab[r].fore = at(1);
        conset.colortab[r].back = at(2);
    }
    setcolors(1);
    return true;
}

// Tells a bad file from a lack of memory, which readconf reports with different messages.
enum class lstat { ok, readerr, nomem };

lstat readlist(FILE *fp)
{
    freelist(cfg.exceptions);
    // Cleared at once, so that a failure on the first entry leaves an empty list and not a freed
    // one.
    cfg.exceptions = nullptr;
    specnode **tail = &cfg.exceptions;
    for (;;) {
        char name[9], ext[4];
        if (!readstr(name, sizeof name, fp) || !readstr(ext, sizeof ext, fp)) return lstat::readerr;
        // Only two empty lines together end the list; an entry with just a name or just an
        // extension is kept.
        if (!name[0] && !ext[0]) return lstat::ok;
        auto *node = static_cast<specnode *>(zcalloc(1, sizeof(specnode)));
        if (!node) return lstat::nomem;
        strcpy(node->name, name);
        strcpy(node->ext, ext);
        *tail = node;
        // tail is the link to fill next, so entries keep the file's order, and those linked before
        // a failure remain in the list.
        tail = &node->next;
    }
}

void readerror(const char *name)
{
    // A failure among the words can leave a scrmode that checkscreen has not seen, so DOS calls
    // are chosen before the first message is shown.
    conset.scrmode = 0;
    snprintf(msgbuf, msgbufsize, "Error reading configuration file %s", name);
    hitkey(msgbuf, hk_nowait);
    hitkey("possibly created by a previous version of ZORVELIN?", hk_nobell);
}

} // namespace

int readconf(FILE *fp, const char *name)
{
    char line[10];
    bool ok = readstr(line, sizeof line, fp) && strncmp(line, magic, 8) == 0 && readdrives(fp);
    for (int i = 0; ok && i < 26; i++)
        ok = readstr(conset.precat[i], sizeof conset.precat[i], fp) != nullptr;
    ok = ok && readflags(fp) && readwords(fp) && readcolors(fp);
    lstat st = ok ? readlist(fp) : lstat::readerr;
    if (st == lstat::readerr) {
        readerror(name);
        return 1;
    }
    if (st == lstat::nomem) {
        hitkey("Out of memory in getconf", hk_plain);
        return 1;
    }
    putmsg("Configuration initialized from file ", 1);
    putline(name, 1);
    return 0;
}

int writeconf(FILE *fp)
{
    bool ok = writestr(magic, fp) == 0 && putc(cfg.idxroot[0][0], fp) != EOF &&
              putc(cfg.idxroot[1][0], fp) != EOF;
    for (int i = 0; ok && i < 26; i++)
        ok = writestr(conset.precat[i], fp) == 0;
    // After a failed write ok stays false, and the remaining loops run through without writing.
    for (int *f : flags)
        ok = ok && putc(*f ? 'Y' : 'N', fp) != EOF;
    for (int i = 0; i < 10; i++)
        ok = ok && putc('N', fp) != EOF;
    for (const wordfield &w : words)
        ok = ok && writeword(fp, w.get());
    for (int i = 0; i < 10; i++)
        ok = ok && writeword(fp, 0);
    // Columns outside, rows inside: all four attributes, then the foregrounds, then the
    // backgrounds, as readcolors expects.
    for (int col = 0; col < 3; col++)
        for (int r = 0; r < 4; r++) {
            const colorslot &c = conset.colortab[r];
            int v = col == 0 ? c.attrib : col == 1 ? c.fore : c.back;
            ok = ok && writeword(fp, static_cast<uint16_t>(v));
        }
    for (const specnode *n = cfg.exceptions; ok && n; n = n->next)
        ok = writestr(n->name, fp) == 0 && writestr(n->ext, fp) == 0;
    // Both bytes are line feeds, giving the empty name and extension that end the list. The flush
    // brings out errors of buffered writes while the file can still be discarded.
    ok = ok && writeword(fp, 0x0A0A) && fflush(fp) == 0;
    return ok && !ferror(fp) ? 0 : 1;
}

int getconf(const char *name)
{
    dos_diskreset();
    if (readychk(name) != 0) return 1;
    FILE *fp = dos_fopen(name, "rb");
    if (!fp) {
        snprintf(msgbuf, msgbufsize, "Configuration file %s not found, configuration unchanged",
                 name);
        hitkey(msgbuf, hk_nobell);
        return 1;
    }
    int rc = readconf(fp, name);
    // readconf leaves the stream open whether it succeeds or fails, so it is closed here before
    // the result is returned.
    fclose(fp);
    return rc;
}

void putconf(const char *name)
{
    if (blankchk(name)) return;
    dos_diskreset();
    if (readychk(name) != 0) return;
    FILE *fp = dos_fcreatetemp(name);
    if (!fp) {
        snprintf(msgbuf, msgbufsize, "Unable to open %s, configuration info not saved", name);
        hitkey(msgbuf, hk_plain);
        return;
    }
    if (writeconf(fp) != 0) {
        dos_fdiscard(fp);
        hitkey("Error writing configuration file", hk_plain);
    } else if (dos_fcommit(fp, name) != 0) {
        hitkey("Error writing configuration file", hk_plain);
    }
}

int askcfgname()
{
    putmsg("Enter configuration file name (default is ", 1);
    putmsg(cfg.cfgname ? cfg.cfgname : "", 1);
    putmsg("):\n", 1);
    char *typed = getname(60, 1);
    cfg.cfgname = mkname(typed, cfg.cfgname, "", 1, 1);
    // cfg.cfgname has been reassigned even after ESC, so callers must go by this result and not by
    // the name.
    return escaped || !cfg.cfgname;
}
