// Start-up: banner, the clock, the date check, instructions, the Ctrl-Break
// handler, the command-line arguments and the configuration, then the menu.
#include <cstdio>
#include <cstring>

#include "catalog/catalog.h"
#include "config/config.h"
#include "console/input.h"
#include "console/screen.h"
#include "main/program.h"
#include "main/menu.h"
#include "platform/dos/conio.h"
#include "platform/drives/drivemap.h"
#include "platform/sys/env.h"
#include "platform/sys/heap.h"
#include "platform/sys/pc.h"
#include "console/conmode.h"
#include "console/sysinfo.h"
#include "console/onbreak.h"

// Waits for the start of a new second; keeps the last reading in today.
static void readclock()
{
    int h, m, s, hund;
    dos_gettime(&h, &m, &s, &hund);
    int first = s;
    while (s == first)
        dos_gettime(&h, &m, &s, &hund);
    sys.today.hour = h;
    sys.today.min = m;
    sys.today.sec = s;
}

// The date check: a year before 1988 asks whether to go on.
static void checkdate()
{
    int y, mo, d;
    dos_getdate(&y, &mo, &d);
    if (y < 1988) {
        fprintf(dos_stdout(),
                "You have not initialized the date properly.  This will mess up the\n"
                "date indexed field if you add a new disk to the database, as well\n"
                "as giving an incorrect creation date for any volume labels written.\n\n"
                "%cDo you want to continue (Y/N)? ",
                7);
        if (yesno(0) == 0) pc_exit(0);
    }
    sys.today.year = y;
    sys.today.month = mo;
    sys.today.day = d;
}

static void takeargs(int argc, char **argv)
{
    if (argc > 1 && argv[1][0] != '*') cfg.cfgname = zstrdup(argv[1]);
    if (argc > 2) {
        cat.dbarg = 1;
        if (argv[2][0] != '*') cat.dbname = zstrdup(argv[2]);
    }
}

void zmain(int argc, char **argv)
{
    sys.dosver = dos_version();
    cat.nf = cat.nv = 0;
    cat.dirty = 0;
    conset.scrmode = 0;
    coninit();
    drivemap_init();
    FILE *out = dos_stdout();
    fprintf(out, "\n\nZORVELIN disk indexing program version %s, %s\n", zversion, zdate);
    fputs("Standard version for most MS/PC-DOS machines\n", out);
    readclock();
    checkdate();
    if (!dos_getenv("ZORVCNF")) {
        fputs("\nDo you want instructions (Y/N)? ", out);
        if (yesno(1) == 1) instructions();
    }
    installbreak();
    takeargs(argc, argv);
    categories(cats_init);
    configure(conf_startup);
    scr.menushown = 0;
    menuloop();
}
