// The command table of the main menu: key, guard, action, and what happens
// to the menu afterwards. Keys without a row answer "What?".
#include "index/remove.h"
#include "main/commands.h"

#include "catalog/database.h"
#include "catalog/maint.h"
#include "config/config.h"
#include "console/input.h"
#include "console/screen.h"
#include "index/diskadd.h"
#include "index/label.h"
#include "main/menu.h"
#include "console/paging.h"
#include "console/conmode.h"
#include "catalog/stats.h"

static int cmd_label()
{
    labelcmd();
    return 0;
}

static int cmd_stats()
{
    statistics();
    return 0;
}

static int cmd_expert()
{
    cfg.expert = !cfg.expert;
    return 0;
}

static int cmd_quit()
{
    quitcmd(0);
    return 0;
}

static int cmd_quickquit()
{
    quitcmd(1);
    return 0;
}

static int cmd_shell()
{
    shellcmd();
    return 0;
}

static int cmd_categories()
{
    categories(1);
    return 0;
}

static int cmd_load()
{
    getzor();
    return 0;
}

static int cmd_drives()
{
    newline(1);
    askdrives();
    if (!cfg.expert) mainwait();
    return 0;
}

static int cmd_configure()
{
    configure(1);
    return 0;
}

static int cmd_save()
{
    savezor();
    return 0;
}

static int cmd_add()
{
    diskadd(0, 0);
    return 0;
}

static int cmd_dummy()
{
    diskadd(1, 0);
    return 0;
}

static int cmd_dir()
{
    return dirlist();
}

static int cmd_rename()
{
    renamecmd(1);
    return 0;
}

static int cmd_renamemixed()
{
    renamecmd(0);
    return 0;
}

static int cmd_remove()
{
    if (conset.scrmode == 0) scr.menushown = 0;
    removecmd();
    return 0;
}

// clang-format off
const command commands[] = {
    // key      guard          action          after
    {'A',       guard::none,   cmd_add,        after::redraw_dos},
    {ctl('A'),  guard::none,   cmd_dummy,      after::redraw_dos},
    {'D',       guard::none,   cmd_stats,      after::stay},
    {ctl('D'),  guard::none,   cmd_dir,        after::redraw_noesc},
    {'E',       guard::none,   cmd_categories, after::redraw},
    {'G',       guard::none,   cmd_load,       after::stay},
    {'I',       guard::none,   cmd_drives,     after::redraw_noexpert},
    {'L',       guard::none,   cmd_label,      after::stay},
    {'N',       guard::disks,  cmd_rename,     after::stay},
    {ctl('N'),  guard::disks,  cmd_renamemixed, after::stay},
    {'O',       guard::none,   cmd_configure,  after::redraw},
    {'Q',       guard::none,   cmd_quit,       after::stay},
    {ctl('Q'),  guard::none,   cmd_quickquit,  after::stay},
    {'R',       guard::disks,  cmd_remove,     after::stay},
    {'S',       guard::none,   cmd_shell,      after::redraw},
    {'W',       guard::wsave,  cmd_save,       after::stay},
    {'X',       guard::none,   cmd_expert,     after::redraw},
    {0,         guard::none,   nullptr,        after::stay},
};
// clang-format on
