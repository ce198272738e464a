// The configuration display at the top of every pass of the O dialog.
#include "catalog/catalog.h"
#include "config/config.h"
#include "console/screen.h"
#include "console/conmode.h"

// Prints the current settings to the screen as one run of text, block by block. showconf fixes the
// order, and the helpers read cfg, conset and cat and write through say and putint. Line breaks
// belong to the texts themselves: a block may leave its line open, and the next one then starts
// with a newline, so reordering blocks means checking both ends. The table below is indexed by
// cfg.datestyle.
static const char *const datestyles[] = {"mm/dd/yy", "dd/mm/yy", "yy/mm/dd", "01-Jan-87"};

static void say(const char *s)
{
    putmsg(s, 1);
}

// The line of one flag: its text when set, the other when clear.
static void sayif(int flag, const char *on, const char *off)
{
    say(flag ? on : off);
}

static void showlimits()
{
    // The leading newline ends the drive line, which showconf leaves open.
    say("\n  Limit of ");
    // The label takes 11 columns, so width 6 ends this number in column 17, where the two numbers
    // below, printed with width 17, end as well.
    putint(static_cast<int16_t>(cat.maxfiles), 6, 1);
    say(" files\n");
    putint(static_cast<int16_t>(cat.maxsubdirs), 17, 1);
    say(" subdirectories\n");
    putint(static_cast<int16_t>(cat.maxdisks), 17, 1);
    say(" disks\n");
}

static void showprinter()
{
    say("  Printer is ");
    putint(static_cast<int16_t>(cfg.prwidth), 0, 1);
    say(" columns wide with ");
    putint(static_cast<int16_t>(cfg.prlines), 0, 1);
    say(" printable lines per page\n");
    say("  Allow ");
    putint(static_cast<int16_t>(cfg.lmargin), 0, 1);
    say(" columns for left margin\n");
}

static void showscreen()
{
    // Raw mode matters just for DOS calls, so the direct modes return before wantraw is looked at.
    if (conset.scrmode != 0) {
        say("  Screen I/O uses direct video writes\n");
        return;
    }
    say("  Screen I/O uses DOS calls");
    if (conset.wantraw) say(" (raw mode)");
    say("\n");
}

// What the listings print for each file, each item by its own flag.
static void showitems()
{
    if (cfg.oneline) {
        say("  All information will be printed on one line if possible\n");
        if (cfg.truncate) say("  Long lines will be truncated\n");
    } else {
        say("  Comments and categories, if printed, will be on separate lines\n");
    }
    struct item {
        const int *flag;
        const char *text;
    };
    // The order here is the order on screen. The texts carry their own separators because they run
    // on after "Name", and the .ARC entry starts a new line to keep the list within the screen
    // width.
    const item items[] = {
        {&cfg.dupflag, ", dup. flag"},     {&cfg.prsize, ", size"},
        {&cfg.prdate, ", date"},           {&cfg.prtime, ", time"},
        {&cfg.prsecs, " (with secs)"},     {&cfg.prvol, ", volume"},
        {&cfg.prsubdir, ", subdirectory"}, {&cfg.prarcname, "\n    .ARC file name"},
        {&cfg.prcomment, ", comment"},     {&cfg.prcateg, ", category"},
    };
    say("  Information printed for each file:\n");
    say("    Name");
    for (const item &i : items)
        if (*i.flag) say(i.text);
}

static void showexceptions()
{
    if (!cfg.exceptions) {
        say("Exception list is empty\n");
        return;
    }
    say("  Exceptions list: ");
    int k = 0;
    for (const specnode *n = cfg.exceptions; n; n = n->next, k++) {
        // Four entries go on a line: the fifth (k = 4) starts a new one, indented by 19 blanks,
        // the length of the "Exceptions list" label.
        if (k > 0 && k % 4 == 0) {
            newline(1);
            spaces(19, 1);
        }
        say(n->name);
        say(".");
        say(n->ext);
        say("  ");
    }
    newline(1);
}

void showconf()
{
    say("Current configuration info:\n");
    say("  Disks to be indexed will be read alternately from drive(s) ");
    putch(cfg.idxroot[0][0], 1);
    say(" and ");
    putch(cfg.idxroot[1][0], 1);
    showlimits();
    sayif(cfg.arcinfo, "  Information will be extracted from .ARC files\n",
          "  Information will not be extracted from .ARC files\n");
    sayif(cat.makebak, "  .BAK files will be created if necessary\n",
          "  .BAK files will not be created\n");
    showprinter();
    showscreen();
    showitems();
    say("\n  Dates are printed as ");
    // A style above 3 is shown as style 0, the same fallback setdateorder uses, which keeps the
    // index inside the table.
    say(datestyles[cfg.datestyle > 3 ? 0 : cfg.datestyle]);
    sayif(cfg.pagepause, "\n  Printing will pause at page breaks\n",
          "\n  Printing will not pause at page breaks\n");
    sayif(cfg.expert, "  Menu display off (expert mode)\n",
          "  Menu display on (non-expert mode)\n");
    sayif(conset.pfibm, "  PF key layout matches IBM PC\n", "  Alternate PF key layout\n");
    say("  Screen colors: Normal text \f Highlights ");
    setattr(slot_status);
    say(" Status \n");
    // Without this return to the normal slot, the exceptions list below would appear in the status
    // colours.
    setattr(slot_normal);
    showexceptions();
}
