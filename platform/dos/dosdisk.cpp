// DOS disk services over the drive map: searches with DOS wildcard and
// attribute rules, label calls on extended FCBs, reset, free space, the
// current drive, the removable query and the absolute read.
#include "platform/dos/dosdisk.h"

#include <cstring>
#include <memory>
#include <vector>

#include "platform/dos/conio.h"
#include "platform/dos/dospath.h"
#include "platform/drives/drivemap.h"

uint64_t dosdisk_findfirsts = 0;
dtastate curdta;

namespace
{

constexpr int nslots = 64; // searches kept at once; the oldest is reused first

// The directory one find first listed, with what it looks for; find next
// goes on through the listing from the entry after the last one found.
struct search {
    uint16_t gen = 0; // changes when the slot is reused, so stale searches end
    int attr = 0;
    // Any name, and no label bit in attr: an entry is found when it has none
    // of the bits in reject (the common search, taken without a call).
    bool plain = false;
    uint8_t reject = 0;
    bool anyname = false; // the pattern is all '?'
    char pat[11] = {};
    std::shared_ptr<const std::vector<dosentry>> dir;
    const dosentry *ents = nullptr; // the listing's entries, held by dir
    uint32_t count = 0;
};

struct diskstate {
    search slots[nslots];
    int nextslot = 0;
    uint16_t gen = 0;
    dospath path; // the last search's path, its room kept for the next
};
diskstate dsk;

// Search state in the first 21 bytes of the found-entry record.
//   OFFSET SIZE DESCRIPTION
//        0    1 drive, 1-based
//        1    1 slot
//        2    2 slot generation
//        4    4 index in the listing of the next entry to look at
//        8   13 unused (zero)
struct findstate {
    uint8_t drive;
    uint8_t slot;
    uint16_t gen;
    uint32_t next;
};

// DOS attribute rules: attribute 8 alone finds only the label; otherwise
// hidden, system and directory entries need their bit in the search attribute,
// and label entries the label bit.
constexpr int hsd = fa_hidden | fa_system | fa_dir;

// A search without the label bit finds an entry that has none of these:
// the label bit and the other bits the search lacks.
uint8_t rejectbits(int search)
{
    return uint8_t(fa_label | (hsd & ~search));
}

bool attrmatch(uint8_t entry, int search)
{
    if (!(search & fa_label)) return (entry & rejectbits(search)) == 0;
    if (search == fa_label) return entry & fa_label;
    return (entry & fa_label) || (entry & hsd & ~search) == 0;
}

// The source of a drive, ready: 0, or doserr_baddrive / doserr_notready.
int readysrc(int drive0, drvsrc **src)
{
    *src = drive_get(drive0);
    if (!*src) return (drive0 == 0 || drive0 == 1) ? doserr_notready : doserr_baddrive;
    return (*src)->ready() == 0 ? 0 : doserr_notready;
}

[[gnu::always_inline]] inline void putfound(findstate fs, const dosentry &e)
{
    auto *d = reinterpret_cast<dosdta *>(curdta.at);
    memset(d->state, 0, sizeof d->state);
    memcpy(d->state, &fs, sizeof fs);
    d->attr = e.attr;
    d->time = e.time;
    d->date = e.date;
    d->size = e.size;
    fcbdisplay(e.fcbname, d->name);
}

// The end of a search: its listing let go. (Apart, so that the step of
// every found entry stays small.)
[[gnu::noinline]] int searchdone(search &s)
{
    s.dir.reset();
    s.ents = nullptr;
    s.count = 0;
    return doserr_nomore;
}

bool wanted(const search &s, const dosentry &e)
{
    return attrmatch(e.attr, s.attr) && (s.anyname || fcbmatch(s.pat, e.fcbname));
}

// Entry i of the search, found: the next search goes on after it.
inline int foundat(findstate fs, const search &s, uint32_t i)
{
    fs.next = i + 1;
    putfound(fs, s.ents[i]);
    return 0;
}

// Find next of any other search.
[[gnu::noinline]] int nextwanted(findstate fs, search &s)
{
    for (uint32_t i = fs.next; i < s.count; i++)
        if (wanted(s, s.ents[i])) return foundat(fs, s, i);
    return searchdone(s);
}

int nextfound(findstate fs)
{
    if (fs.slot >= nslots) return doserr_nomore;
    search &s = dsk.slots[fs.slot];
    if (s.gen != fs.gen) return doserr_nomore;
    if (!s.plain) return nextwanted(fs, s);
    // Every call here is a tail call: the step of each entry saves no registers.
    const dosentry *e = s.ents;
    uint32_t i = fs.next, n = s.count;
    uint8_t reject = s.reject;
    while (i < n && (e[i].attr & reject))
        i++;
    return i < n ? foundat(fs, s, i) : searchdone(s);
}

// The drive (1-based) an extended FCB names, with its source.
int fcbdrive(const uint8_t *xfcb, drvsrc **src, int *drive1)
{
    if (xfcb[0] != 0xFF || !(xfcb[6] & fa_label))
        return doserr_access; // only the volume label is reached through FCBs
    drivemap_init();
    *drive1 = xfcb[7] ? xfcb[7] : dmap.curdrive + 1;
    return readysrc(*drive1 - 1, src);
}

} // namespace

int dos_findfirst(const char *path, int attr)
{
    dos_breakcheck();
    dosdisk_findfirsts++;
    int drive0;
    dospath &p = dsk.path;
    int rc = dos_parsepath(path, &drive0, &p);
    if (rc != 0) return rc;
    if (p.comps.empty()) return doserr_nopath;
    char pat[11];
    std::string last = p.comps.back();
    p.comps.pop_back();
    if (!fcbform(last, pat)) return doserr_nofile;
    drvsrc *src;
    if ((rc = readysrc(drive0, &src)) != 0) return rc;
    // The slot's old search ends here.
    search &s = dsk.slots[dsk.nextslot];
    findstate fs{uint8_t(drive0 + 1), uint8_t(dsk.nextslot), ++dsk.gen, 0};
    dsk.nextslot = (dsk.nextslot + 1) % nslots;
    s.gen = fs.gen;
    searchdone(s);
    if ((rc = src->sharedlist(p, &s.dir)) != 0) {
        s.dir.reset();
        return rc;
    }
    s.attr = attr;
    memcpy(s.pat, pat, sizeof pat);
    s.anyname = memcmp(s.pat, "???????????", 11) == 0;
    s.plain = s.anyname && !(attr & fa_label);
    s.reject = rejectbits(attr);
    s.ents = s.dir->data();
    s.count = uint32_t(s.dir->size());
    return nextfound(fs) == 0 ? 0 : doserr_nomore;
}

int dos_findnext()
{
    dos_breakcheck();
    findstate fs;
    memcpy(&fs, reinterpret_cast<dosdta *>(curdta.at)->state, sizeof fs);
    return nextfound(fs);
}

// The label the FCB's name matches, on the FCB's drive. Returns 0, or 0xFF
// when the drive is unusable, has no label or the name does not match.
static int fcblabel(uint8_t *xfcb, drvsrc **src, int *drive1, dosentry *e)
{
    dos_breakcheck();
    if (fcbdrive(xfcb, src, drive1) != 0 || (*src)->getlabel(e) != 0) return 0xFF;
    return fcbmatch(reinterpret_cast<char *>(xfcb + 8), e->fcbname) ? 0 : 0xFF;
}

int dos_fcbfind(uint8_t *xfcb)
{
    drvsrc *src;
    int drive1;
    dosentry e;
    if (fcblabel(xfcb, &src, &drive1, &e) != 0) return 0xFF;
    // The extended entry: the FCB header, the drive, then the directory entry.
    uint8_t *d = curdta.at;
    memset(d, 0, 40);
    d[0] = 0xFF;
    d[6] = xfcb[6];
    d[7] = uint8_t(drive1);
    memcpy(d + 8, e.fcbname, 11);
    d[19] = e.attr;
    memcpy(d + 30, &e.time, 2);
    memcpy(d + 32, &e.date, 2);
    return 0;
}

int dos_fcbcreate(uint8_t *xfcb)
{
    dos_breakcheck();
    drvsrc *src;
    int drive1;
    dosentry e;
    if (fcbdrive(xfcb, &src, &drive1) != 0 || src->getlabel(&e) != doserr_nofile)
        return 0xFF; // never a second label
    return src->putlabel(reinterpret_cast<char *>(xfcb + 8)) == 0 ? 0 : 0xFF;
}

int dos_fcbclose(uint8_t *xfcb)
{
    // Label writes are complete and flushed when create returns.
    return xfcb[0] == 0xFF && (xfcb[6] & fa_label) ? 0 : 0xFF;
}

int dos_fcbrename(uint8_t *xfcb)
{
    drvsrc *src;
    int drive1;
    dosentry e;
    if (fcblabel(xfcb, &src, &drive1, &e) != 0) return 0xFF;
    char name[11];
    for (int i = 0; i < 11; i++) // '?' in the new name keeps the old character
        name[i] = xfcb[24 + i] == '?' ? e.fcbname[i] : char(xfcb[24 + i]);
    return src->putlabel(name) == 0 ? 0 : 0xFF;
}

void dos_diskreset()
{
    dos_breakcheck();
    drivemap_init();
    for (auto *d : dmap.drives)
        if (d) d->reset();
}

dosfree dos_getfree(int drive)
{
    dos_breakcheck();
    drivemap_init();
    int d0 = drive == 0 ? dmap.curdrive : drive - 1;
    drvsrc *src;
    diskspace sp;
    if (readysrc(d0, &src) != 0 || src->space(&sp) != 0 || sp.bps > 0xFFFF)
        return {0xFFFF, 0, 0, 0};
    // DOS counts in 16 bits: bigger disks report bigger clusters.
    while (sp.totclus > 0xFFFF && sp.spc < 128) {
        sp.spc *= 2;
        sp.totclus /= 2;
        sp.freeclus /= 2;
    }
    auto clamp = [](uint64_t v) { return uint16_t(v > 0xFFFF ? 0xFFFF : v); };
    return {uint16_t(sp.spc), clamp(sp.freeclus), uint16_t(sp.bps), clamp(sp.totclus)};
}

int dos_getdrive()
{
    drivemap_init();
    return dmap.curdrive;
}

int dos_isfixed(int drive, int *fixed)
{
    drivemap_init();
    int d0 = drive == 0 ? dmap.curdrive : drive - 1;
    drvsrc *src = drive_get(d0);
    if (!src && d0 != 0 && d0 != 1) return doserr_baddrive;
    *fixed = src && src->fixed() ? 1 : 0;
    return 0;
}

int dos_absread(int drive0, uint32_t sector, void *buf)
{
    dos_breakcheck();
    drvsrc *src = drive_get(drive0);
    if (!src) return (drive0 == 0 || drive0 == 1) ? abserr_notready : abserr_badunit;
    int rc = src->ready();
    return rc != 0 ? rc : src->absread(sector, buf);
}
