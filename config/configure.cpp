// configure: the settings' start-up defaults, the configuration file or the
// dialog, the (re)allocation of the catalogue tables when a limit changed,
// and the question whether to save the settings.
#include "config/config.h"

#include <cstring>

#include "catalog/catalog.h"
#include "catalog/database.h"
#include "catalog/filename.h"
#include "console/input.h"
#include "console/screen.h"
#include "platform/sys/env.h"
#include "platform/sys/heap.h"
#include "platform/sys/pc.h"
#include "console/conmode.h"
#include "console/msgbuf.h"

config cfg;
datevals datefields;
dateorder_t dateorder = {&datefields.month, &datefields.day, &datefields.year};

// The limits the tables were allocated with (files 0: no tables).
struct tablelimits {
    uint16_t files = 0;
    uint16_t subdirs = 0;
    uint16_t disks = 0;
};
static tablelimits entry;

void setdateorder()
{
    if (cfg.datestyle > 3) cfg.datestyle = 0;
    datevals &d = datefields;
    switch (cfg.datestyle) {
    case 0:
        dateorder = {&d.month, &d.day, &d.year};
        break;
    case 2:
        dateorder = {&d.year, &d.month, &d.day};
        break;
    default: // 1 dd/mm/yy and 3 01-Jan-87
        dateorder = {&d.day, &d.month, &d.year};
        break;
    }
}

void cfgdefaults()
{
    entry = {};
    conset.wantraw = 0;
    cfg.expert = 0;
    cat.dbknown = 0;
    bool big = coreleft() > 119000;
    cat.maxfiles = big ? 3000 : 1000;
    cat.maxsubdirs = big ? 600 : 200;
    cat.maxdisks = big ? 300 : 100;
    scr.vpos = 0;
    scr.offval = 1;
    scr.onval = 0x2D;
    cfg.prwidth = 80;
    cfg.prlines = 60;
    cfg.lmargin = 0;
    conset.snowchk = conset.color = cfg.dupflag = cfg.truncate = cfg.arcinfo = cfg.pagepause = 0;
    conset.pfibm = cfg.oneline = cat.makebak = cfg.prcateg = cfg.prcomment = cfg.prarcname = 1;
    cfg.prsubdir = cfg.prvol = cfg.prsecs = cfg.prtime = cfg.prdate = cfg.prsize = 1;
    setcolors(1);
    cfg.datestyle = 0;
    setdateorder();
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
    msgalloc();
}

static bool limitschanged()
{
    return cat.maxfiles != entry.files || cat.maxsubdirs != entry.subdirs ||
           cat.maxdisks != entry.disks;
}

// The two-line prompt after a failed allocation: ESC leaves the program.
static void nomemory()
{
    hitkey("Not enough memory.  Try again with smaller limits, ", hk_nowait | hk_nonl);
    hitkey("ESC to abort", hk_nowait);
    hitkey(" (back to DOS), any other key to continue: ", hk_nowait | hk_nonl);
    synccur(1);
    if (getxkey() == key_esc) {
        rawmode(2);
        cls(1);
        pc_exit(1);
    }
}

// Reallocates the tables when a limit changed (after the erase question when
// disks are in core). Returns 0, or 1 when the memory ran out.
static int relimit()
{
    if (!limitschanged()) return 0;
    if (cat.nv > 0) {
        hitkey("Size limits cannot be changed with a database in core.\n"
               "Do you want to erase data in core? ",
               hk_nobell | hk_nowait);
        if (yesno(0) == 0) {
            cat.maxfiles = entry.files;
            cat.maxsubdirs = entry.subdirs;
            cat.maxdisks = entry.disks;
            return 0;
        }
    }
    // The tables exist also after a limit of 0 files (a table of no entries).
    if (cat.filetab) catrelease();
    entry = {};
    uint16_t files = cat.maxfiles, subdirs = cat.maxsubdirs, disks = cat.maxdisks;
    if (catalloc(files, subdirs, disks) != 0) {
        nomemory();
        return 1;
    }
    entry = {files, subdirs, disks};
    return 0;
}

// The save question; putconf on Yes.
static void asksave()
{
    putmsg("\nDo you want to save configuration info? ", 1);
    if (yesno(0) == 0) return;
    if (askcfgname() == 0) putconf(cfg.cfgname);
}

// Start-up: defaults, then the configuration file. Returns 0 when it was read.
static int startup()
{
    cfgdefaults();
    cls(1);
    cfg.cfgname = mkname(cfg.cfgname, dos_getenv("ZORVCNF"), cfgdefault, 1, 0);
    if (cfg.cfgname && getconf(cfg.cfgname) == 0) return 0;
    cat.dbarg = 0;
    return 1;
}

void configure(int mode)
{
    if (mode != conf_aftercats) {
        bool dialog = true;
        int dlgmode = mode;
        if (mode == conf_startup) dialog = startup() != 0;
        for (;;) {
            if (dialog) {
                confdlg(dlgmode);
                dlgmode = 1;
            }
            if (relimit() == 0) break;
            // After a failed allocation the dialog's pass starts with a clear
            // screen, also at start-up when the file was read.
            dialog = true;
            dlgmode = 1;
        }
        if (mode == conf_startup && !dialog) {
            getzor();
            return;
        }
    }
    asksave();
}
