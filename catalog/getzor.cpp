// The G command (and the start-up load): the name asked for, the file
// opened and read into the catalogue with readdb.
#include <cstring>

#include "catalog/catalog.h"
#include "catalog/database.h"
#include "catalog/filename.h"
#include "console/input.h"
#include "console/msgbuf.h"
#include "console/readychk.h"
#include "console/screen.h"
#include "platform/dos/dosdisk.h"
#include "platform/dos/dosfile.h"
#include "platform/sys/env.h"
#include "platform/sys/heap.h"

namespace
{

constexpr int dbbufsize = 2048;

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
