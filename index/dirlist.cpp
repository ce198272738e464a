// The ^D listing: the label and whole tree of the first indexing drive, or
// the matching files of one typed directory spec.
#include "config/config.h"
#include "console/input.h"
#include "console/screen.h"
#include "index/diskadd.h"
#include "console/readychk.h"
#include "index/scan.h"
#include "platform/sys/heap.h"
#include "console/paging.h"

int dirlist()
{
    putmsg("Hit return for all files on disk ", 1);
    putch(cfg.idxroot[0][0], 1);
    putmsg(", or enter path and file spec\n", 1);
    char *typed = getname(60, 1);
    if (!typed) {
        if (escaped) return 1;
        diskadd(0, 1);
    } else {
        scan.linecount = 0;
        if (readychk(typed) == 0) zfree(FILEDIRX(typed, 0, 1));
        zfree(typed);
    }
    mainwait();
    return 0;
}
