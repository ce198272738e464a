// KryoFlux streams: one file per track side, flux cells of one to three
// bytes (with overflow and no-op codes) between out-of-band blocks that
// give the index pulses' stream positions, the sample clock and the end.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "platform/drives/drvsrc.h"
#include "platform/drives/flux/flux.h"
#include "platform/drives/flux/fluxint.h"

namespace
{

// The largest stream file read: a few times a 2.88 MB track's five revolutions.
constexpr uint64_t maxstream = 16u << 20;
// The sample clock when the stream does not name one: a quarter of 18.432 MHz * 73 / 14.
constexpr double defaultsck = 18432000.0 * 73 / 14 / 4;

enum : uint8_t {
    kf_nop1 = 0x08,
    kf_nop2 = 0x09,
    kf_nop3 = 0x0A,
    kf_ovl16 = 0x0B,
    kf_flux3 = 0x0C,
    kf_oob = 0x0D,
    kf_flux1 = 0x0E, // and every value above: a one-byte cell
};
enum : uint8_t { oob_index = 0x02, oob_kfinfo = 0x04, oob_eof = 0x0D };

// One stream parsed: its flux times and where each revolution starts.
struct kfparsed {
    std::vector<uint32_t> ticks;
    std::vector<uint32_t> starts; // stream position of each flux
    std::vector<uint32_t> index;  // stream positions of the index pulses
    double sck = defaultsck;
};

// The sample clock a KFInfo block names ("sck=24027428.57, ...").
void kfinfo(const uint8_t *p, size_t n, kfparsed *out)
{
    std::string s(reinterpret_cast<const char *>(p), n);
    size_t at = s.find("sck=");
    if (at == std::string::npos) return;
    double v = strtod(s.c_str() + at + 4, nullptr);
    if (v > 1e6 && v < 1e9) out->sck = v;
}

// Parses the whole stream in d: 0 or 0207h.
int kfparse(const std::vector<uint8_t> &d, kfparsed *out)
{
    size_t i = 0, n = d.size();
    uint32_t pos = 0, ovl = 0;
    auto flux = [&](uint32_t v, uint32_t len) {
        out->ticks.push_back(ovl + v);
        out->starts.push_back(pos);
        ovl = 0;
        pos += len;
        i += len;
    };
    while (i < n) {
        uint8_t b = d[i];
        if (b >= kf_flux1) {
            flux(b, 1);
        } else if (b < kf_nop1) {
            if (i + 2 > n) return abserr_badmedia;
            flux(uint32_t(b) << 8 | d[i + 1], 2);
        } else if (b == kf_flux3) {
            if (i + 3 > n) return abserr_badmedia;
            flux(uint32_t(d[i + 1]) << 8 | d[i + 2], 3);
        } else if (b == kf_ovl16) {
            if (ovl > 0xFFFF0000u) return abserr_badmedia;
            ovl += 0x10000;
            pos++;
            i++;
        } else if (b != kf_oob) {
            uint32_t len = uint32_t(b - kf_nop1) + 1;
            pos += len;
            i += len;
        } else {
            if (i + 4 > n) return abserr_badmedia;
            uint8_t type = d[i + 1];
            size_t size = le16(&d[i + 2]);
            if (type == oob_eof) return 0;
            if (i + 4 + size > n) return abserr_badmedia;
            const uint8_t *p = &d[i + 4];
            if (type == oob_index && size >= 12) out->index.push_back(le32(p));
            if (type == oob_kfinfo) kfinfo(p, size, out);
            i += 4 + size;
        }
        if (out->ticks.size() > 8 * flux_maxrev) return abserr_badmedia;
    }
    return 0;
}

// One track's stream: where its bytes are, and the track.
struct kfpart {
    fluxin in;
    uint64_t at = 0, size = 0;
    int cyl = 0, head = 0;
};

struct kfimage {
    const std::vector<kfpart> &files;
    std::vector<uint32_t> nrevs;
    size_t parsedfor = SIZE_MAX; // the file now in parsed
    kfparsed parsed;
    std::vector<uint32_t> cuts; // flux indexes of the revolutions' starts, and the end
    std::vector<uint8_t> raw;
    std::vector<uint32_t> flux;

    explicit kfimage(const std::vector<kfpart> &f) : files(f), nrevs(f.size(), 1) {}

    size_t tracks() const { return files.size(); }
    uint32_t revs(size_t t) const { return nrevs[t]; }

    // Two revolutions: one after the other.
    int cells2(size_t t, uint32_t r, cellbuf *a, size_t u, uint32_t q, cellbuf *b)
    {
        int rc = cells(t, r, a);
        return rc ? rc : cells(u, q, b);
    }

    int load(size_t t)
    {
        if (parsedfor == t) return 0;
        parsedfor = SIZE_MAX;
        const kfpart &f = files[t];
        if (f.size > maxstream) return abserr_badmedia;
        raw.resize(size_t(f.size));
        if (!f.in.read(f.at, raw.data(), raw.size())) return abserr_badmedia;
        parsed = kfparsed{};
        int rc = kfparse(raw, &parsed);
        if (rc != 0) return rc;
        // Whole revolutions run from one index pulse to the next; a stream
        // without two of them is one revolution.
        cuts.clear();
        for (uint32_t p : parsed.index) {
            auto it = std::lower_bound(parsed.starts.begin(), parsed.starts.end(), p);
            uint32_t k = uint32_t(it - parsed.starts.begin());
            if (cuts.empty() || k > cuts.back()) cuts.push_back(k);
        }
        if (cuts.size() < 2) cuts = {0, uint32_t(parsed.ticks.size())};
        nrevs[t] = uint32_t(cuts.size() - 1);
        parsedfor = t;
        return 0;
    }

    int cells(size_t t, uint32_t r, cellbuf *out)
    {
        int rc = load(t);
        if (rc != 0) return rc;
        out->clear();
        if (r >= nrevs[t]) {
            out->finish();
            return 0;
        }
        double tick = 1e9 * fluxunit / parsed.sck;
        flux.clear();
        for (uint32_t k = cuts[r]; k < cuts[r + 1]; k++)
            flux.push_back(uint32_t(std::min(parsed.ticks[k] * tick, double(fluxcap))));
        pll_decode(flux, out);
        return 0;
    }
};

} // namespace

namespace
{

int readparts(std::vector<kfpart> parts, memdisk *out)
{
    if (parts.empty() || parts.size() > 2 * sectorstore::maxcyl) return abserr_badmedia;
    std::sort(parts.begin(), parts.end(), [](const kfpart &a, const kfpart &b) {
        return a.cyl != b.cyl ? a.cyl < b.cyl : a.head < b.head;
    });
    kfimage img(parts);
    return flux_decode(img, out);
}

} // namespace

int flux_readstreams(const std::vector<kfstreamfile> &files, memdisk *out)
{
    std::vector<kfpart> parts;
    for (const kfstreamfile &f : files) {
        struct stat st;
        if (fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode)) return abserr_badmedia;
        uint64_t size = uint64_t(st.st_size);
        parts.push_back({fluxin{f.fd, nullptr, size}, 0, size, f.cyl, f.head});
    }
    return readparts(std::move(parts), out);
}

int kfset_read(const fluxin &in, memdisk *out)
{
    uint8_t h[12];
    if (in.size < 8 || !in.read(0, h, 8) || memcmp(h, kfset_magic, 8) != 0) return flux_notmine;
    if (!in.read(0, h, 12)) return abserr_badmedia;
    uint32_t n = le32(h + 8);
    if (n == 0 || n > 2 * sectorstore::maxcyl) return abserr_badmedia;
    std::vector<uint8_t> dir(size_t(n) * 8);
    if (!in.read(12, dir.data(), dir.size())) return abserr_badmedia;
    std::vector<kfpart> parts;
    uint64_t at = 12 + dir.size();
    for (uint32_t i = 0; i < n; i++) {
        const uint8_t *e = &dir[size_t(i) * 8];
        uint64_t size = le32(e + 4);
        if (at > in.size || size > in.size - at) return abserr_badmedia;
        parts.push_back({in, at, size, e[0], e[1]});
        at += size;
    }
    return readparts(std::move(parts), out);
}
