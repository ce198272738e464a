// configure: the settings' start-up defaults and the allocation of the
// catalogue tables from the limits.
#include "config/config.h"

#include <cstring>

#include "catalog/catalog.h"
#include "console/screen.h"
#include "platform/heap.h"

config cfg;

// Limits with which the tables were last allocated (0: no tables).
static uint16_t entryfiles, entrysubdirs, entrydisks;

// The defaults of every setting, before any configuration file is read.
static void setdefaults()
{
    cfg.wantraw = 0;
    cfg.expert = 0;
    cat.dbknown = 0;
    if (coreleft() > 119000) {
        cat.maxfiles = 3000;
        cat.maxsubdirs = 600;
        cat.maxdisks = 300;
    } else {
        cat.maxfiles = 1000;
        cat.maxsubdirs = 200;
        cat.maxdisks = 100;
    }
    scr.vpos = 0;
    scr.offval = 1;
    scr.onval = 0x2D;
    cfg.prwidth = 80;
    cfg.prlines = 60;
    cfg.lmargin = 0;
    cfg.snowchk = cfg.color = cfg.dupflag = cfg.truncate = cfg.arcinfo = cfg.pagepause = 0;
    cfg.pfibm = cfg.oneline = cfg.makebak = cfg.prcateg = cfg.prcomment = cfg.prarcname = 1;
    cfg.prsubdir = cfg.prvol = cfg.prsecs = cfg.prtime = cfg.prdate = cfg.prsize = 1;
    setcolors(1);
    cfg.datestyle = 0;
    auto *node = static_cast<specnode *>(zcalloc(1, sizeof(specnode)));
    if (node) {
        strcpy(node->name, "COMMAND");
        strcpy(node->ext, "COM");
    }
    cfg.exceptions = node;
    for (int d = 0; d < 2; d++) {
        strcpy(cfg.idxroot[d], "A:\\");
        strcpy(cfg.idxspec[d], "A:\\*.*");
    }
    if (!msgbuf)
        msgbuf = static_cast<char *>(zcalloc(msgbufsize, 1));
}

// Allocates the tables when a limit differs from the one they were made with.
// Returns 0, or 1 when there was not enough memory (no tables then).
static int reallocate()
{
    if (cat.maxfiles == entryfiles && cat.maxsubdirs == entrysubdirs &&
        cat.maxdisks == entrydisks)
        return 0;
    if (entryfiles > 0)
        catrelease();
    entryfiles = entrysubdirs = entrydisks = 0;
    if (catalloc(cat.maxfiles, cat.maxsubdirs, cat.maxdisks) != 0)
        return 1;
    entryfiles = cat.maxfiles;
    entrysubdirs = cat.maxsubdirs;
    entrydisks = cat.maxdisks;
    return 0;
}

void configure(int mode)
{
    if (mode != 0)
        return;
    entryfiles = entrysubdirs = entrydisks = 0;
    setdefaults();
    cls(1);
    reallocate();
}
