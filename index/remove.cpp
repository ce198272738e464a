// The R dialogue: disks to remove, read from the first indexing drive or
// named by hand.
#include "index/remove.h"

#include "catalog/maint.h"
#include "config/config.h"
#include "console/input.h"
#include "console/paging.h"
#include "console/readychk.h"
#include "console/screen.h"
#include "index/scan.h"
#include "platform/dos/dosdisk.h"
#include "platform/sys/heap.h"

static void notfound(const char *name)
{
    putmsg("Volume ", 1);
    putfield(12, name, 1);
    putmsg("not found in database\n", 1);
}

static void removename(const char *name)
{
    if (rmdisk(name, "deleted")) notfound(name);
}

// SPACE at the R prompt: the disk in the first indexing drive names the
// disk to remove.
static void removeread()
{
    if (readychk(cfg.idxroot[0])) return;
    char *label = FILEDIRX(cfg.idxroot[0], fa_label, 0);
    if (!label) {
        putmsg("No volume name found\n", 1);
        return;
    }
    removename(label);
    zfree(label);
}

// E or ^E at the R prompt. Returns 1 when the input was empty or abandoned.
static int removetyped(int upcase)
{
    putmsg("Enter name of volume to remove: ", 1);
    char *typed = getname(12, upcase);
    if (!typed) return 1;
    char name[12];
    padname(name, typed);
    zfree(typed);
    removename(name);
    return 0;
}

void removecmd()
{
    for (;;) {
        newline(1);
        putmsg("Hit \fSPACE\t to read volume name from disk drive ", 1);
        putch(cfg.idxroot[0][0], 1);
        putmsg(", \fE\t to enter by\nhand (\f^E\t mixed case), or \fENTER\t to return to main "
               "menu: ",
               1);
        int key = getkey();
        if (key == key_enter) return;
        if (key == ' ')
            removeread();
        else if (key == 'E' || key == ctl('E')) {
            if (removetyped(key == 'E')) return;
        } else {
            what();
            return;
        }
    }
}
