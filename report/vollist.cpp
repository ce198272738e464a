// vollist: the volume listing of V and ^V: the sort question, the disk
// order, the comments question, the destination and the walk over the disks.
#include "report/listing.h"

#include "catalog/catalog.h"
#include "config/config.h"
#include "console/input.h"
#include "console/onbreak.h"
#include "console/paging.h"
#include "console/screen.h"
#include "platform/dos/conio.h"
#include "platform/sys/heap.h"
#include "report/lines.h"
#include "report/output.h"
#include "report/sort.h"
#include "report/volline.h"

// The sort question of V. Returns 1 when the command ends.
static int asksort()
{
    newline(1);
    putline("Available sorting options:", 1);
    putline("   \f0\t - volume name", 1);
    putline("   \f1\t - free space", 1);
    putline("   \f2\t - date indexed", 1);
    putline("   \fU\t - unsorted", 1);
    putmsg("Enter option 0,1,2,U, ", 1);
    putmsg("ESC to abort", 1);
    putmsg(": ", 1);
    int c = getkey();
    if (c == key_esc) return 1;
    if (c == 0) dos_conin(); // the scan code of an extended key
    // Only the four offered keys are taken; a key below 0 would otherwise
    // leave a negative choice that lists unsorted without a word.
    if (c != 'U' && (c < '0' || c > '2')) {
        hitkey("Invalid sort option", hk_plain);
        return 1;
    }
    srt.volsort = c - '0';
    return 0;
}

void volholders(int16_t *holder)
{
    for (uint16_t i = 0; i < cat.nf; i++) {
        const filerec &f = cat.filetab[i];
        if (f.name[0] || f.sub != 0 || (f.disk & arcmember) || f.disk >= cat.nv) continue;
        if (f.comment || f.category) holder[f.disk] = static_cast<int16_t>(i);
    }
}

// The comments question of V. 1 when comments are printed.
static int askcomments(int16_t *holder)
{
    for (uint16_t d = 0; d < cat.nv; d++)
        holder[d] = -1;
    putmsg("Print comments? (Y/N): ", 1);
    int yes = yesno(0);
    newline(1);
    if (yes) volholders(holder);
    return yes;
}

static int destination(int quick)
{
    out.pagelen = static_cast<uint16_t>(cfg.prlines);
    out.curmargin = static_cast<uint16_t>(cfg.lmargin);
    out.pagewidth = static_cast<uint16_t>(cfg.prwidth);
    return getout(quick ? go_screen : go_ask, go_screengeom, go_export);
}

// The separator between pages, before the heading of every page but the first.
static void pagebreak(int toscreen)
{
    if (lst.page <= 1) return;
    if (toscreen)
        morewait();
    else if (cfg.pagepause && out.outdest == 'P')
        readyprt();
    else if (!cfg.pagepause && out.headers)
        putch('\f', 0);
}

// The abort question before a disk, asked on the screen row the disk's line
// is to take. 1 when the user ends the listing.
static int abortdisk(int toscreen, int row)
{
    if (!cbrk.aborted) return 0;
    if (abortchk()) return 1;
    if (toscreen) {
        // The answer ended the line; the disk line goes where the question stood.
        curpos(0, row, 1);
        clreol(1);
    }
    return 0;
}

// Lists the disks in order. Returns 1 when the stream failed.
static int walk(const uint16_t *order, const int16_t *holder, int toscreen)
{
    lst.page = 1;
    lst.lines = out.headers ? out.pagelen : 0;
    for (uint16_t k = 0; k < cat.nv; k++) {
        uint16_t d = order[k];
        int h = holder ? holder[d] : -1;
        volplace place = volplacement(h);
        lst.lines += place.comown + place.catown;
        if (lst.lines >= static_cast<int>(out.pagelen)) {
            lst.lines = 2 + place.comown + place.catown;
            pagebreak(toscreen);
            volhdr(toscreen);
            if (outcheck()) return 1;
        }
        if (abortdisk(toscreen, lst.lines - place.comown - place.catown)) return 0;
        spaces(out.curmargin, toscreen);
        putvolline(d, toscreen);
        if (holder) putvolcomments(h, place, toscreen);
        newline(toscreen);
        dos_kbhit();
        if (outcheck()) return 1;
        lst.lines += 1;
    }
    return 0;
}

void vollist(int quick)
{
    if (!quick && asksort()) return;
    unsigned n = cat.nv ? cat.nv : 1u;
    uint16_t *order = static_cast<uint16_t *>(zmalloc(2 * n * sizeof(uint16_t)));
    if (!order) {
        hitkey("Out of core in routine vollist", hk_plain);
        return;
    }
    int16_t *holder = reinterpret_cast<int16_t *>(order + n);
    for (uint16_t d = 0; d < cat.nv; d++)
        order[d] = d;
    if (srt.volsort >= 0 && srt.volsort <= 2) isort(order, cat.nv, volcmp);
    int comments = !quick && askcomments(holder);
    if (destination(quick) == 0) {
        int toscreen = out.outdest == 'S';
        if (out.outdest == 'P') readyprt();
        if (walk(order, comments ? holder : nullptr, toscreen) == 0) outend();
    }
    zfree(order);
}
