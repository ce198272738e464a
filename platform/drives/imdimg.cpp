// The ImageDisk reader: the comment header up to its end byte, then track
// records (mode, cylinder, head with its map flags, sector count, size code,
// the numbering map, the optional cylinder and head maps, one record per
// sector). Every count and offset is checked against the file before use.
#include "platform/drives/imdimg.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/drives/drvsrc.h"
#include "platform/drives/secplan.h"

namespace
{

constexpr unsigned maxcyl = 100; // cylinders 0..99
constexpr unsigned maxspt = 63;  // the highest sector number a DOS disk uses
constexpr uint8_t maxmode = 5;   // 500, 300, 250 kbps, FM or MFM
constexpr uint8_t maxsize = 6;   // 128 << 6 = 8192 bytes
constexpr uint8_t cylmapflag = 0x80, headmapflag = 0x40;
constexpr uint8_t maxrecord = 8;

// One sector as the track lists it: its ID and where its record is.
struct imdsector {
    uint8_t cyl, head, id, type;
    uint32_t at; // the record's first byte after its type: data or fill byte
};

struct imdtrack {
    uint8_t cyl, head, size;
    uint32_t first, count; // its sectors in the list
};

struct imdlist {
    std::vector<imdtrack> tracks;
    std::vector<imdsector> secs;
};

// The bytes still to read, taken from the front.
struct imdcursor {
    const uint8_t *b;
    size_t n, at;
    const uint8_t *take(size_t k)
    {
        if (k > n - at) return nullptr;
        at += k;
        return b + at - k;
    }
};

// One track record into *l: false when it is damaged or cut short.
bool readtrack(imdcursor &c, imdlist *l)
{
    const uint8_t *h = c.take(5);
    if (!h) return false;
    uint8_t mode = h[0], cyl = h[1], headbyte = h[2], nsec = h[3], size = h[4];
    uint8_t head = headbyte & 1;
    if (mode > maxmode || cyl >= maxcyl || (headbyte & ~(cylmapflag | headmapflag | 1)) != 0 ||
        size > maxsize)
        return false;
    const uint8_t *ids = c.take(nsec);
    const uint8_t *cyls = (headbyte & cylmapflag) ? c.take(nsec) : nullptr;
    const uint8_t *heads = (headbyte & headmapflag) ? c.take(nsec) : nullptr;
    if (!ids || ((headbyte & cylmapflag) && !cyls) || ((headbyte & headmapflag) && !heads))
        return false;
    const size_t secsize = size_t(128) << size;
    l->tracks.push_back({cyl, head, size, uint32_t(l->secs.size()), nsec});
    for (unsigned i = 0; i < nsec; i++) {
        const uint8_t *t = c.take(1);
        if (!t || *t > maxrecord) return false;
        imdsector s{cyls ? cyls[i] : cyl, heads ? heads[i] : head, ids[i], *t, uint32_t(c.at)};
        if (s.type != 0 && !c.take(s.type % 2 == 1 ? secsize : 1)) return false;
        l->secs.push_back(s);
    }
    return true;
}

// Every track of the image: 0, imdimg_notmine, or 0207h.
int readtracks(const uint8_t *b, size_t n, imdlist *l)
{
    if (!imdimg_known(b, n)) return imdimg_notmine;
    if (n > imdimg_maxfile) return abserr_badmedia;
    const void *end = memchr(b, 0x1A, n);
    if (!end) return abserr_badmedia;
    imdcursor c{b, n, size_t(static_cast<const uint8_t *>(end) - b) + 1};
    l->tracks.reserve(2 * maxcyl); // room for the common disks, grown for others
    l->secs.reserve(2 * 80 * 18);
    while (c.at < n) {
        if (l->tracks.size() >= 2 * maxcyl || !readtrack(c, l)) return abserr_badmedia;
    }
    return 0;
}

// The shape of the DOS disk the tracks make.
struct imdshape {
    uint32_t secsize = 0, cyls = 0, heads = 1, spt = 0;
};

// How many sectors the track numbers 1, 2, 3, ... without a gap.
uint32_t runof(const imdlist &l, const imdtrack &t)
{
    bool present[maxspt + 2] = {};
    for (uint32_t i = t.first; i < t.first + t.count; i++)
        if (l.secs[i].id <= maxspt) present[l.secs[i].id] = true;
    uint32_t run = 0;
    while (run < maxspt && present[run + 1])
        run++;
    return run;
}

// The sector size is that of the first track (cylinder 0, head 0 where it is
// there); tracks of another size hold no DOS sectors. The sectors a track
// are those most tracks number from 1 without a gap, so that a stray sector
// number or a sector left out changes nothing else. False when there is no
// DOS disk to make.
bool shapeof(const imdlist &l, imdshape *s)
{
    if (l.tracks.empty()) return false;
    const imdtrack *boot = &l.tracks[0];
    for (const imdtrack &t : l.tracks)
        if (t.cyl == 0 && t.head == 0) {
            boot = &t;
            break;
        }
    s->secsize = 128u << boot->size;
    if (s->secsize != 512 && s->secsize != 1024) return false;
    uint32_t runs[maxspt + 1] = {};
    for (const imdtrack &t : l.tracks) {
        if (t.size != boot->size) continue;
        s->cyls = std::max(s->cyls, uint32_t(t.cyl) + 1);
        if (t.head == 1) s->heads = 2;
        runs[runof(l, t)]++;
    }
    for (uint32_t n = 1; n <= maxspt; n++) // ties: the longer run
        if (runs[n] > 0 && (s->spt == 0 || runs[n] >= runs[s->spt])) s->spt = n;
    return s->spt > 0;
}

// Plans one sector's record: the first record of a sector number wins, and
// a sector whose ID names another cylinder or head is not found where the
// track lies.
void place(const imdshape &s, const imdtrack &t, const imdsector &r, secplan *p)
{
    if (r.id == 0 || r.id > s.spt || r.cyl != t.cyl || r.head != t.head) return;
    secsource &src = p->secs[(size_t(t.cyl) * s.heads + t.head) * s.spt + (r.id - 1)];
    if (src.kind != secsrc_nosector || r.type == 0) return;
    src.at = r.at;
    src.kind = r.type >= 5 ? secsrc_crc : r.type % 2 == 1 ? secsrc_copy : secsrc_fill;
}

} // namespace

int imdimg_plan(const uint8_t *b, size_t n, secplan *out)
{
    imdlist l;
    int rc = readtracks(b, n, &l);
    if (rc != 0) return rc;
    imdshape s;
    if (!shapeof(l, &s)) return abserr_badmedia;
    out->secsize = s.secsize;
    out->secs.assign(size_t(s.cyls) * s.heads * s.spt, secsource{});
    for (const imdtrack &t : l.tracks) {
        if (128u << t.size != s.secsize) continue;
        for (uint32_t i = t.first; i < t.first + t.count; i++)
            place(s, t, l.secs[i], out);
    }
    return 0;
}

int imdimg_decode(const uint8_t *b, size_t n, memdisk *out)
{
    secplan p;
    int rc = imdimg_plan(b, n, &p);
    return rc != 0 ? rc : secplan_apply(p, b, n, out);
}

bool imdimg_known(const uint8_t *b, size_t n)
{
    return n >= 4 && memcmp(b, "IMD ", 4) == 0;
}

int imdimg_planfd(int fd, secplan *out)
{
    struct stat st;
    uint8_t magic[4];
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || pread(fd, magic, 4, 0) != 4 ||
        !imdimg_known(magic, 4))
        return imdimg_notmine;
    filebytes b;
    if (!secplan_readfile(fd, imdimg_maxfile, &b)) return abserr_badmedia;
    return imdimg_plan(b.data(), b.size(), out);
}
