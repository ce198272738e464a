// listfiles: the six file reports of the main menu (find, quick find, print,
// files not backed up, duplicates, uniques): choosing and ordering the
// records, the destination, and the walk over the selection.
#include "report/listing.h"

#include "catalog/catalog.h"
#include "config/config.h"
#include "console/input.h"
#include "console/onbreak.h"
#include "console/screen.h"
#include "platform/dos/conio.h"
#include "report/lines.h"
#include "report/listprep.h"
#include "report/output.h"
#include "report/select.h"
#include "report/sort.h"

// Selects and orders the records of the report. Returns 1 to stop.
static int choose(int kind)
{
    switch (kind) {
    case k_find:
        return getsel(0);
    case k_quickfind:
        return getsel(1);
    case k_print:
        return getsel(0) || getsort(0);
    case k_backups:
        return bakprep();
    case k_dups:
        return dupprep(0);
    case k_uniques:
        return dupprep(1);
    }
    return 1;
}

// The page geometry from the settings, then the destination. Returns 1 to stop.
static int destination(int kind)
{
    out.pagelen = static_cast<uint16_t>(cfg.prlines);
    out.curmargin = static_cast<uint16_t>(cfg.lmargin);
    out.pagewidth = static_cast<uint16_t>(cfg.prwidth);
    if (getout(kind == k_find || kind == k_quickfind ? go_screen : go_ask, go_screengeom,
               go_export))
        return 1;
    // A margin as wide as the page leaves no room rather than wrapping round.
    out.pagewidth = out.curmargin < out.pagewidth ? out.pagewidth - out.curmargin : 0;
    return 0;
}

// The empty lines between groups of the first sort key.
static int blankcount(int kind)
{
    if (out.exporting) return 0;
    uint16_t first = srt.nkeys ? srt.key[0] : 0;
    int def = first == 2 || first == 3 || first == 4 || first == 7;
    if (first == 0 || out.outdest == 'S' || kind > k_print) return def;
    newline(1);
    putmsg("How many blank lines do you want when first sort key changes? ", 1);
    int32_t n = getnum(def);
    newline(1);
    return n < 0 ? 0 : n > 1000 ? 1000 : static_cast<int>(n);
}

void listblanks(int toscreen)
{
    for (int b = 0; b < lst.blanks && lst.lines < static_cast<int>(out.pagelen); b++) {
        newline(toscreen);
        lst.lines += 1;
    }
}

// The abort question before an entry. 1 when the user ends the report.
static int abortentry(int toscreen)
{
    if (!cbrk.aborted) return 0;
    if (abortchk()) return 1;
    if (toscreen) {
        // The answer ended the line; the entry goes where the question stood.
        curpos(0, lst.lines, 1);
        clreol(1);
    }
    return 0;
}

int listentry(uint16_t e, int toscreen)
{
    buildline(e);
    return listentrybuilt(e, toscreen);
}

int listentrybuilt(uint16_t e, int toscreen)
{
    lst.previdx = e;
    if (placeentry(e, toscreen) || writeentry(e, toscreen)) return 1;
    newline(toscreen);
    dos_kbhit();
    return outcheck();
}

// The walk over the selection. Returns 1 when the stream failed.
static int walk(int kind, int toscreen)
{
    lst.previdx = -1;
    for (uint16_t i = 0; i < cat.nsel; i++) {
        uint16_t e = cat.sellist[i];
        if (e >= cat.nf) continue;
        if (kind == k_backups && !baklisted(i)) continue;
        if (keychg(lst.previdx, e)) listblanks(toscreen);
        if (abortentry(toscreen)) return 0;
        if (idrecord(e) && out.exporting) continue;
        if (listentry(e, toscreen)) return 1;
    }
    return 0;
}

void listfiles(int kind)
{
    selreset();
    if (choose(kind) || destination(kind)) return;
    int toscreen = out.outdest == 'S';
    lst.blanks = blankcount(kind);
    synccur(1);
    lst.kind = kind;
    lst.page = 1;
    listhdr(toscreen, kind);
    if (outcheck()) return;
    if (walk(kind, toscreen)) return;
    outend();
}
