// getout: where a report goes (printer, screen, disk file or export file),
// the page geometry for that destination, and the stream opened for it.
#include "report/output.h"

#include <cstdio>

#include "console/conmode.h"
#include "console/input.h"
#include "console/msgbuf.h"
#include "console/onbreak.h"
#include "console/paging.h"
#include "console/screen.h"
#include "platform/dos/conio.h"
#include "platform/dos/dosfile.h"
#include "platform/sys/heap.h"

// The destination key: the screen when forced, else the user's answer.
static int askdest(int forcescreen, int allowexport)
{
    if (forcescreen) return 'S';
    putmsg(allowexport ? "Output to Printer, Screen, Disk or Export (P/S/D/E)? "
                       : "Output to Printer, Screen or Disk (P/S/D)? ",
           1);
    return getkey();
}

// The export separator. 1 when the user pressed ESC or an extended key
// (which gives no character to separate with).
static int askfieldsep()
{
    putmsg("Enter character to use as field separator (comma, space, tab, etc): ", 1);
    int c = getkey();
    if (c == key_esc) return 1;
    if (c == 0) {
        dos_conin(); // the scan code of the extended key
        what();
        return 1;
    }
    out.fieldsep = static_cast<char>(c);
    return 0;
}

// The disk file name, asked again until okwrite accepts it. nullptr when the
// user gave up (ESC) or typed nothing ("What?").
static char *askfilename()
{
    for (;;) {
        putmsg("\nEnter disk file name: ", 1);
        char *name = getname(50, 1);
        if (!name) {
            if (!escaped) what();
            return nullptr;
        }
        if (okwrite(name) == 0) return name;
        zfree(name);
    }
}

// Headers and the left margin of a disk file.
static void askdiskfile()
{
    putmsg("Do you want headers in disk file? (Y/N) ", 1);
    out.headers = yesno(1);
    if (!out.headers) out.pagelen = unlimited;
    if (out.curmargin > 0) {
        putmsg("Do you want left margin allowance in disk file? (Y/N) ", 1);
        if (!yesno(out.headers)) out.curmargin = 0;
    }
}

// Opens name for the report: 0, or 1 after "Unable to open %s for output".
static int opensink(const char *name)
{
    FILE *fp = dos_fopen(name, "w");
    if (!fp) {
        scr.outfp = dos_stdout();
        snprintf(msgbuf, msgbufsize, "Unable to open %s for output", name);
        hitkey(msgbuf, hk_plain);
        return 1;
    }
    scr.outfp = fp;
    out.opened = 1;
    return 0;
}

int getout(int forcescreen, int scrgeom, int allowexport)
{
    int key = askdest(forcescreen, allowexport);
    out.exporting = 0;
    out.headers = 1;
    char *name = nullptr;
    switch (key) {
    case 'P':
        break;
    case 'S':
        out.curmargin = 0;
        if (scrgeom) {
            out.pagelen = static_cast<uint16_t>(conset.rows - 1);
            out.pagewidth = 79;
        }
        break;
    case 'E':
    case 'D':
        if (key == 'E') {
            if (!allowexport) {
                what();
                return 1;
            }
            out.exporting = 1;
            out.headers = 0;
            out.curmargin = 0;
            out.pagewidth = unlimited;
            if (askfieldsep()) return 1;
        }
        name = askfilename();
        if (!name) return 1;
        if (!out.exporting) askdiskfile();
        break;
    default:
        what();
        return 1;
    }
    out.outdest = static_cast<char>(key);
    if (key != 'S') {
        int failed = opensink(name ? name : "PRN");
        zfree(name);
        if (failed) return 1;
        clearerr(scr.outfp);
    }
    cbrk.aborted = 0;
    synccur(1);
    return 0;
}
