// Volume labels through extended FCBs: read, create or rename, and the L
// command. msgbuf is the work area: the found entry lands at byte 0, the FCB
// is built at byte 44.
#include "index/label.h"

#include <cstdint>
#include <cstring>

#include "catalog/catalog.h"
#include "config/config.h"
#include "console/input.h"
#include "console/screen.h"
#include "console/names.h"
#include "console/readychk.h"
#include "platform/dos/dosdisk.h"
#include "platform/sys/heap.h"
#include "console/msgbuf.h"

namespace
{

constexpr int workarea = 88; // bytes of msgbuf the label calls use
constexpr int fcbat = 44;    // where the extended FCB starts
constexpr int namelen = 11;

// Clears the work area and builds the extended FCB for the drive of path.
uint8_t *labelfcb(const char *path)
{
    memset(msgbuf, 0, workarea);
    auto *fcb = reinterpret_cast<uint8_t *>(msgbuf + fcbat);
    fcb[0] = 0xFF;
    fcb[6] = fa_label;
    fcb[7] = uint8_t(path[0] & 0x1F);
    return fcb;
}

// Blank-pads s (room for 12 bytes) to 11 characters.
void padname(char *s)
{
    size_t n = strlen(s);
    while (n < namelen)
        s[n++] = ' ';
    s[namelen] = '\0';
}

// Renames the old label (its bytes as stored, which cleanname may have
// changed in old) to name: the name on success, else nullptr after the message.
char *renamelabel(uint8_t *fcb, const char *stored, char *old, char *name)
{
    memcpy(fcb + 8, stored, namelen);
    memcpy(fcb + 24, name, namelen);
    zfree(old);
    if (dos_fcbrename(fcb) == 0) {
        putmsg("Volume label changed\n", 1);
        return name;
    }
    hitkey("Unable to change volume name", hk_plain);
    zfree(name);
    return nullptr;
}

// Creates the label name: the name on success, else nullptr after the message.
char *createlabel(uint8_t *fcb, char *name)
{
    memcpy(fcb + 8, name, namelen);
    int rc = dos_fcbcreate(fcb);
    dos_fcbclose(fcb);
    if (rc == 0) {
        putmsg("New volume label written\n", 1);
        return name;
    }
    hitkey("Unable to write volume name", hk_plain);
    zfree(name);
    return nullptr;
}

} // namespace

char *getlabel(const char *drivepath, int display)
{
    uint8_t *fcb = labelfcb(drivepath);
    memset(fcb + 8, '?', namelen);
    dos_setdta(msgbuf);
    if (dos_fcbfind(fcb) != 0) {
        if (display) putmsg("Volume is not labeled\n", 1);
        return nullptr;
    }
    if (display) {
        putmsg("Volume label is ", 1);
        putfield(namelen, msgbuf + 8, 1);
        putmsg("\n", 1);
        return nullptr;
    }
    auto *label = static_cast<char *>(zcalloc(1, namelen + 1));
    if (!label) {
        hitkey("Out of memory in FILEDIRX", hk_plain);
        return nullptr;
    }
    memcpy(label, msgbuf + 8, namelen);
    cleanname(label);
    padname(label);
    return label;
}

char *setlabel(const char *rootpath)
{
    memset(msgbuf, 0, workarea);
    putmsg("\nEnter desired volume name: ", 1);
    char *typed = getname(namelen + 1, 1);
    if (!typed) return nullptr;
    auto *name = static_cast<char *>(zcalloc(1, namelen + 1));
    if (!name) {
        zfree(typed);
        hitkey("Out of memory in getname", hk_plain);
        return nullptr;
    }
    strncpy(name, typed, namelen);
    zfree(typed);
    padname(name);
    dos_diskreset();
    if (readychk(rootpath) != 0) {
        zfree(name);
        return nullptr;
    }
    char *old = getlabel(rootpath, 0);
    char stored[namelen];
    memcpy(stored, msgbuf + 8, namelen);
    uint8_t *fcb = labelfcb(rootpath);
    dos_setdta(msgbuf);
    return old ? renamelabel(fcb, stored, old, name) : createlabel(fcb, name);
}

void labelcmd()
{
    if (readychk(cfg.idxspec[0]) != 0) return;
    char *label = getlabel(cfg.idxroot[0], 0);
    if (!label) {
        putmsg("\nDisk is not labeled", 1);
    } else {
        putmsg("\nVolume name: ", 1);
        putmsg(label, 1);
        zfree(label);
    }
    zfree(setlabel(cfg.idxroot[0]));
}
