// SuperCard Pro images: the "SCP" header, the table of track header
// offsets, and per track the "TRK" header with each revolution's duration,
// flux count and data offset; flux times are 16-bit big-endian counts of
// 25 ns times the resolution (a zero adds 65536 to the next: see pll.cpp).
#include <algorithm>
#include <cstring>

#include "platform/drives/drvsrc.h"
#include "platform/drives/flux/flux.h"
#include "platform/drives/flux/fluxint.h"

namespace
{

constexpr size_t tablestart = 0x10;
constexpr size_t maxtracks = 168;

struct scprev {
    uint64_t at = 0; // the flux data in the file
    uint32_t count = 0;
};

struct scpimage {
    const fluxin &in;
    uint32_t tick = 25 * fluxunit; // flux units per count
    std::vector<std::vector<scprev>> trk;
    std::vector<uint8_t> raw, rawb;

    explicit scpimage(const fluxin &i) : in(i) {}

    size_t tracks() const { return trk.size(); }
    uint32_t revs(size_t t) const { return uint32_t(trk[t].size()); }

    int cells(size_t t, uint32_t r, cellbuf *out)
    {
        const scprev &v = trk[t][r];
        raw.resize(size_t(v.count) * 2);
        if (!in.read(v.at, raw.data(), raw.size())) return abserr_badmedia;
        pll_decode16(raw.data(), v.count, tick, out);
        return 0;
    }

    int cells2(size_t t, uint32_t r, cellbuf *a, size_t u, uint32_t q, cellbuf *b)
    {
        const scprev &v = trk[t][r], &w = trk[u][q];
        raw.resize(size_t(v.count) * 2);
        rawb.resize(size_t(w.count) * 2);
        if (!in.read(v.at, raw.data(), raw.size()) || !in.read(w.at, rawb.data(), rawb.size()))
            return abserr_badmedia;
        pll_decode16x2(raw.data(), v.count, a, rawb.data(), w.count, b, tick);
        return 0;
    }
};

// The revolutions of the track whose header is at off: 0 or 0207h.
int trackat(const fluxin &in, uint64_t off, unsigned nrevs, std::vector<scprev> *out)
{
    uint8_t h[4 + 12 * 255];
    size_t n = 4 + 12 * size_t(nrevs);
    if (!in.read(off, h, n) || memcmp(h, "TRK", 3) != 0) return abserr_badmedia;
    for (unsigned r = 0; r < nrevs; r++) {
        const uint8_t *e = h + 4 + 12 * r;
        scprev v;
        v.count = le32(e + 4);
        v.at = off + le32(e + 8);
        if (v.count > flux_maxrev || v.at > in.size || uint64_t(v.count) * 2 > in.size - v.at)
            return abserr_badmedia;
        out->push_back(v);
    }
    return 0;
}

} // namespace

int scp_read(const fluxin &in, memdisk *out)
{
    uint8_t h[tablestart];
    if (in.size < 3 || !in.read(0, h, 3) || memcmp(h, "SCP", 3) != 0) return flux_notmine;
    if (!in.read(0, h, sizeof h)) return abserr_badmedia;
    unsigned nrevs = h[5], first = h[6], last = h[7], width = h[9];
    if (nrevs == 0 || first > last || last >= maxtracks || (width != 0 && width != 16))
        return abserr_badmedia;
    uint8_t table[4 * maxtracks];
    if (!in.read(tablestart, table, 4 * (size_t(last) + 1))) return abserr_badmedia;
    scpimage img(in);
    img.tick = 25 * fluxunit * (h[11] + 1u);
    img.trk.resize(last + 1);
    for (unsigned t = first; t <= last; t++) {
        uint32_t off = le32(table + 4 * t);
        if (off == 0) continue; // a track not imaged
        int rc = trackat(in, off, nrevs, &img.trk[t]);
        if (rc != 0) return rc;
    }
    return flux_decode(img, out);
}
