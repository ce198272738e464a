// readychk: is there a readable disk in the drive of a path? Fixed disks are
// taken as ready; removable ones are probed by reading logical sector 1, and
// the user may retry after a DOS error.
#include "console/readychk.h"

#include <cstdio>

#include "console/input.h"
#include "console/screen.h"
#include "platform/dos/dosdisk.h"
#include "platform/sys/heap.h"
#include "console/sysinfo.h"
#include "console/msgbuf.h"

constexpr int sectorbuf = 1024;

// The drive of path, 0-based: its letter when a colon follows, else the current drive.
static int pathdrive(const char *path)
{
    if (path && path[0] && path[1] == ':') return (path[0] & 0x1F) - 1;
    return dos_getdrive();
}

// 0: fixed (no probe needed), 1: removable, -1: the query failed (message shown).
static int removable(int drive)
{
    if (sys.dosver <= 330) return 1;
    int fixed = 0;
    if (dos_isfixed(drive + 1, &fixed) != 0) {
        hitkey("IOCTL error checking for removability", hk_plain);
        return -1;
    }
    return fixed ? 0 : 1;
}

// Reads sector 1: 0, or 1 after the DOS error's message.
static int probeonce(int drive, void *buf)
{
    int err = dos_absread(drive, 1, buf);
    if (err == 0) return 0;
    snprintf(msgbuf, msgbufsize, "DOS error %Xh reading drive %c:, is disk properly inserted?\n",
             err, drive + 'A');
    hitkey(msgbuf, hk_nowait);
    return 1;
}

// Reads sector 1 until it succeeds or the user cancels: 0 ready, 1 cancelled.
static int probe(int drive, void *buf)
{
    while (probeonce(drive, buf)) {
        putmsg("Hit Y to retry, N to cancel operation: ", 1);
        if (!yesno(-1)) return 1;
    }
    return 0;
}

static int check(const char *path, int (*reader)(int, void *))
{
    int drive = pathdrive(path);
    void *buf = zmalloc(sectorbuf);
    if (!buf) {
        hitkey("Out of memory in readychk", hk_plain);
        return 1;
    }
    int rm = removable(drive);
    int rc = rm < 0 ? 1 : rm == 0 ? 0 : reader(drive, buf);
    zfree(buf);
    return rc;
}

int readychk(const char *path)
{
    return check(path, probe);
}

int readyonce(const char *path)
{
    return check(path, probeonce);
}
