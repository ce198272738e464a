// The report's stream after getout opened it: the write check after each
// line, the end of a report, and closing it after an error.
#include "report/output.h"

#include "console/input.h"
#include "console/paging.h"
#include "console/screen.h"
#include "config/config.h"
#include "platform/dos/conio.h"
#include "platform/dos/printer.h"

outstate out;

// Closes the stream (when one is open) and gives outfp back to standard
// output. Returns 1 when the stream had a write error or the close failed.
static int closestream()
{
    int bad = 0;
    if (out.opened) {
        bad = ferror(scr.outfp) != 0;
        if (fclose(scr.outfp) != 0) bad = 1;
        out.opened = 0;
        if (const char *note = dos_printernote()) hitkey(note, hk_plain);
    }
    scr.outfp = dos_stdout();
    return bad;
}

static void outerror()
{
    hitkey("Output error (full disk?)", hk_plain);
}

int outcheck()
{
    if (!out.opened || !ferror(scr.outfp)) return 0;
    closestream();
    outerror();
    return 1;
}

void outend()
{
    if (out.outdest == 'S') {
        mainwait();
        return;
    }
    if (!out.opened) return;
    if (out.headers && !cfg.pagepause) {
        putch('\f', 0);
        putch('\r', 0);
    }
    if (closestream()) outerror();
}

void outclose()
{
    closestream();
}
