// The configuration dialog of the O command (and of a start-up without a
// usable configuration file): the display, then another file or every question.
#include <cstdint>

#include "catalog/catalog.h"
#include "config/config.h"
#include "console/input.h"
#include "console/screen.h"
#include "platform/sys/heap.h"
#include "platform/video/video.h"
#include "console/conmode.h"

// Runs the dialog in passes: the configuration is shown, then either another file is read or the
// questions are asked, until the user wants no more changes. Answers go straight into cfg, cat,
// conset and scr as they are given, so later questions can depend on earlier ones and the next
// pass shows and offers the new values. Small helpers pair a question with its default and narrow
// the number typed to the width of its setting.
constexpr uint16_t maxlimit = 16379;

static int ask(const char *q, int def)
{
    putmsg(q, 1);
    return yesno(def);
}

static int32_t asknum(const char *q, int32_t def)
{
    putmsg(q, 1);
    return getnum(def);
}

// A limit question: the low 16 bits of the answer, at most 16379.
static uint16_t asklimit(const char *q, uint16_t cur, bool tell)
{
    // The cast comes before the check: 20000 becomes 16379, while 70000 wraps to 4464 and is taken
    // without a notice.
    auto v = static_cast<uint16_t>(asknum(q, cur));
    if (v > maxlimit) {
        v = maxlimit;
        if (tell) {
            putmsg("Limited to ", 1);
            putint(static_cast<int16_t>(maxlimit), 0, 1);
            newline(1);
        }
    }
    return v;
}

// The subdirectory table always holds the root's entry, so 0 means 1.
static uint16_t atleastone(uint16_t v)
{
    return v == 0 ? 1 : v;
}

static int askshort(const char *q, int cur)
{
    // Keeps the 16 signed bits that the configuration file stores for these settings, so a saved
    // value reads back unchanged.
    return static_cast<int16_t>(asknum(q, cur));
}

static void asklayout()
{
    cfg.prwidth = askshort("Enter printer width (columns)", cfg.prwidth);
    cfg.prlines = askshort("Enter (printable) lines per page on printer", cfg.prlines);
    cfg.lmargin = askshort("Enter number of spaces for left margin", cfg.lmargin);
    cfg.oneline = ask("Print all info on the same line if possible? ", cfg.oneline);
    // A detail whose main setting is off is not asked but forced to 0, which is also the default
    // offered if the main setting is turned on later. Below, no dates means no time, and no time
    // means no seconds.
    cfg.truncate = cfg.oneline ? ask("Truncate long lines? ", cfg.truncate) : 0;
    cfg.pagepause = ask("Pause at end of page? ", cfg.pagepause);
    cfg.dupflag = ask("Flag duplicate file names? ", cfg.dupflag);
    cfg.prsize = ask("Print file sizes? ", cfg.prsize);
    cfg.prdate = ask("Print file update dates? ", cfg.prdate);
    cfg.prtime = cfg.prdate ? ask("Include time? ", cfg.prtime) : 0;
    cfg.prsecs = cfg.prtime ? ask("Include seconds? ", cfg.prsecs) : 0;
    cfg.prvol = ask("Print volume name? ", cfg.prvol);
    cfg.prsubdir = ask("Print subdirectory names? ", cfg.prsubdir);
    cfg.prarcname = ask("Print .ARC file name for members of .ARC file? ", cfg.prarcname);
    cfg.prcomment = ask("Print comments? ", cfg.prcomment);
    cfg.prcateg = ask("Print categories? ", cfg.prcateg);
}

static void askdatestyle()
{
    uint16_t v;
    do {
        putmsg("Date style, 0=", 1);
        putmsg("mm/dd/yy", 1);
        putmsg(", 1=", 1);
        putmsg("dd/mm/yy", 1);
        putmsg(", 2=", 1);
        putmsg("yy/mm/dd", 1);
        putmsg(", 3=", 1);
        putmsg("01-Jan-87", 1);
        // A negative answer wraps to a large number, -1 to 65535, and so repeats the question.
        // cfg.datestyle is assigned after the loop, so the default offered stays the old style.
        v = static_cast<uint16_t>(getnum(cfg.datestyle));
    } while (v > 3);
    cfg.datestyle = v;
    setdateorder();
}

static void askexceptions()
{
    if (ask("Do you want to change the exception list? ", 0) == 0) return;
    putmsg("Enter new exception list (one per line)\n", 1);
    // From here the old list is gone: the new one replaces it and is not merged with it.
    freelist(cfg.exceptions);
    cfg.exceptions = GET_LIST();
}

static void askscreen()
{
    int k;
    do {
        putmsg("Screen I/O: D=Dos calls, M=Monochrome, C=Color graphics adaptor: ", 1);
        k = getkey();
    } while (k != 'D' && k != 'M' && k != 'C');
    // Byte offset of the last row's first cell, two bytes a cell: with 25 rows of 80 columns, 24 *
    // 80 * 2 = 3840.
    int bottom = (conset.rows - 1) * ncols * 2;
    if (k == 'D') {
        conset.scrmode = 0;
        curpos(0, conset.rows - 1, 1);
        if (ask("Want raw mode (faster screen I/O)? ", conset.wantraw)) {
            // wantraw is set before rawmode is called for a yes, but cleared after the call for a
            // no.
            conset.wantraw = 1;
            rawmode(1);
        } else {
            rawmode(0);
            conset.wantraw = 0;
        }
    } else if (k == 'M') {
        conset.snowchk = 0;
        // Segment and mode are set as a pair, here and for colour: checkscreen in the
        // configuration reader turns a direct mode with another segment back into DOS calls.
        conset.vseg = monoseg;
        scr.vpos = static_cast<uint16_t>(bottom);
        conset.scrmode = 1;
    } else {
        conset.vseg = colorseg;
        scr.vpos = static_cast<uint16_t>(bottom);
        conset.scrmode = 2;
        scrollchk(0);
        conset.snowchk = ask("Do you suffer from snow and flicker: ", conset.snowchk);
    }
}

// Every question of one pass, in order.
static void questions()
{
    askdrives();
    cat.maxfiles = asklimit("Enter max number of files", cat.maxfiles, true);
    cat.maxsubdirs =
        atleastone(asklimit("Enter max number of subdirectories", cat.maxsubdirs, false));
    cat.maxdisks = asklimit("Enter max number of disks", cat.maxdisks, false);
    cfg.arcinfo = ask("Do you want to extract info from .ARC files? ", cfg.arcinfo);
    cat.makebak = ask("Do you want to create .BAK files? ", cat.makebak);
    asklayout();
    askdatestyle();
    cfg.expert = ask("Start in expert mode (menu display off)? ", cfg.expert);
    conset.pfibm = ask("PF key layout matching IBM PC? ", conset.pfibm);
    askexceptions();
    askscreen();
    // Has to follow askscreen, because the colours dialog goes by scrmode: mode 1 skips its colour
    // question and mode 2 adds the border row.
    if (ask("Do you want to change the screen colors? ", 0)) colordlg();
}

// Another configuration file, its name completed from the current one.
static void readother()
{
    // The result of getconf is not needed: the next pass shows whatever settings are then in
    // force, including those of a file read only in part.
    if (askcfgname() == 0) getconf(cfg.cfgname);
}

void confdlg(int mode)
{
    for (;;) {
        // The mode matters for the first pass only. At start-up a new line is begun instead of
        // clearing the screen, so earlier messages stay visible above the display.
        if (mode == 1)
            cls(1);
        else
            newline(1);
        mode = 1;
        showconf();
        if (ask("\nDo you want to make any changes or read in a configuration file? ", 0) == 0)
            return;
        if (ask("\nRead a configuration file? ", 0)) {
            readother();
        } else {
            cls(1);
            questions();
        }
        cls(1);
    }
}
