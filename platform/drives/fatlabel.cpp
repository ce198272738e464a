// The volume label of a mounted FAT volume as written: the root's label entry
// found and renamed, or a new one in a free slot, and the boot sector's field.
#include "platform/drives/fatlabel.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/dos/conio.h"
#include "platform/drives/fatfs.h"

namespace
{

uint64_t rootbase(const fatvol &v)
{
    return v.fattype == 32 ? v.clusteroff(v.rootclus) : uint64_t(v.rootstart) * v.bps;
}

// Is the byte offset end still inside the root directory's space?
bool roomat(const fatvol &v, uint64_t end)
{
    if (v.fattype != 32)
        return end + 32 <= (uint64_t(v.rootstart) * v.bps + uint64_t(v.rootents) * 32);
    // FAT32: inside one of the root's clusters.
    uint32_t c = v.rootclus;
    for (uint32_t n = 0; c != 0 && n < v.clusters; n++) {
        uint64_t a = v.clusteroff(c);
        if (end >= a && end + 32 <= a + v.clusterbytes()) return true;
        if (v.nextcluster(c, &c) != 0) break;
    }
    return false;
}

// The root's label entry and where it is: 0, or doserr_nofile.
int labelentry(const fatvol &v, dosentry *e, uint64_t *at, uint64_t *freeslot)
{
    std::vector<uint8_t> raw;
    std::vector<uint64_t> where;
    *freeslot = 0;
    if (v.rawdir(0, raw, where) != 0) return doserr_nopath;
    for (size_t i = 0; i < where.size(); i++) {
        const uint8_t *d = &raw[i * 32];
        if (d[0] == fat_deleted) {
            if (!*freeslot) *freeslot = where[i];
            continue;
        }
        if ((d[11] & 0x3F) == fat_lfn || !(d[11] & fa_label)) continue;
        std::vector<dosentry> one;
        fatentries(v, std::vector<uint8_t>(d, d + 32), one);
        if (one.empty()) continue;
        *e = one[0];
        *at = where[i];
        return 0;
    }
    // The end marker's slot, when the root has room after the last entry.
    uint64_t end = where.empty() ? rootbase(v) : where.back() + 32;
    if (!*freeslot && roomat(v, end)) *freeslot = end;
    return doserr_nofile;
}

// A new label entry in a free root slot, dated now.
int newlabel(const fatvol &v, uint64_t at, const char name[11])
{
    fatdirent d{};
    memcpy(d.name, name, 11);
    d.attr = fa_label;
    int y, mo, dd, h, mi, s, hu;
    dos_getdate(&y, &mo, &dd);
    dos_gettime(&h, &mi, &s, &hu);
    y = std::clamp(y, 1980, 2107);
    d.wdate = uint16_t(((y - 1980) << 9) | (mo << 5) | dd);
    d.wtime = uint16_t((h << 11) | (mi << 5) | (s / 2));
    return v.writeat(at, &d, sizeof d);
}

// The boot sector's label field, only where the 0x29 signature says it exists.
int bootlabel(const fatvol &v, const char name[11])
{
    if (v.bootsig != 0x29) return 0;
    int field = v.fattype == 32 ? label32_at : label16_at;
    int rc = v.writeat(uint64_t(field), name, 11);
    if (rc == 0 && v.backupboot)
        rc = v.writeat(uint64_t(v.backupboot) * v.bps + uint64_t(field), name, 11);
    return rc;
}

} // namespace

int fatlabel_write(const fatvol &v, const char name[11])
{
    dosentry e;
    uint64_t at, freeslot;
    int rc = labelentry(v, &e, &at, &freeslot);
    if (rc == 0)
        rc = v.writeat(at, name, 11);
    else if (rc == doserr_nofile)
        rc = freeslot ? newlabel(v, freeslot, name) : doserr_access;
    if (rc == 0) rc = bootlabel(v, name);
    return rc;
}
