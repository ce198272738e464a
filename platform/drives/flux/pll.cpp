// Bit clock recovery: the cell length found from a histogram of the flux
// intervals, then a phase-locked loop that follows the drive's speed.
#include <algorithm>

#include "platform/drives/flux/fluxint.h"

bool cellbuf::putlong(uint32_t zeros)
{
    if (n + accn + uint64_t(zeros) + 1 > flux_maxcells) return false;
    for (uint32_t z = zeros; z > 0;) {
        unsigned t = std::min<uint32_t>(z, 64 - accn);
        acc = t == 64 ? 0 : acc << t;
        accn += t;
        z -= t;
        if (accn == 64) {
            bits.push_back(acc);
            n += 64;
            acc = 0;
            accn = 0;
        }
    }
    putbits(1, 1);
    return true;
}

void cellbuf::putbits(uint64_t v, unsigned k)
{
    if (k == 0) return;
    unsigned room = 64 - accn;
    if (k < room) {
        acc = (acc << k) | v;
        accn += k;
        return;
    }
    // The first room cells fill this word; the rest start the next.
    unsigned rest = k - room;
    uint64_t head = v >> rest;
    bits.push_back(room == 64 ? head : (acc << room) | head);
    n += 64;
    acc = rest ? v & ((uint64_t(1) << rest) - 1) : 0;
    accn = rest;
}

void cellbuf::finish()
{
    if (accn) {
        bits.push_back(acc << (64 - accn));
        n += accn;
    }
    acc = 0;
    accn = 0;
    bits.push_back(0); // get64 may look one word past the end
}

namespace
{

// The shortest interval that is common: in MFM, two cells (a run of zero
// data bytes or the gaps' 4Eh). 0 when there is none.
template <class src> uint32_t shortestpeak(const src &flux)
{
    constexpr uint32_t bin = 64 * fluxunit; // 64 ns
    constexpr int bins = 256;               // up to 16 us
    uint32_t hist[bins] = {};
    uint64_t sum[bins] = {};
    size_t take = std::min<size_t>(flux.size(), 12000);
    for (size_t i = 0; i < take; i++) {
        uint32_t b = flux[i] / bin;
        if (b < bins) {
            hist[b]++;
            sum[b] += flux[i];
        }
    }
    uint32_t top = *std::max_element(hist, hist + bins);
    if (top < 16) return 0;
    for (int i = 1; i + 1 < bins; i++) {
        if (hist[i] < top / 8 || hist[i] < hist[i - 1] || hist[i] < hist[i + 1]) continue;
        // The mean of the intervals in this bin and its neighbours.
        uint64_t s = 0, k = 0;
        for (int j = std::max(0, i - 2); j <= std::min(bins - 1, i + 2); j++) {
            s += sum[j];
            k += hist[j];
        }
        return uint32_t(s / k);
    }
    return 0;
}

// One loop's state: the clock in 1/256 of a flux unit (so that its small
// corrections count), its bounds and the phase.
struct pllstate {
    cellbuf *out = nullptr;
    int64_t clock = 0, lo = 0, hi = 0, ph = 0;
    bool live = false; // locked and the buffer not full

    template <class src> void start(const src &flux, cellbuf *o)
    {
        out = o;
        out->clear();
        int64_t cell = int64_t(shortestpeak(flux)) * 128;
        // 600 ns (a fast drive's 500 kbit/s disk) to 2.6 us (a slow drive at 250 kbit/s).
        live = cell >= 600 * 256 * fluxunit && cell <= 2600 * 256 * fluxunit;
        out->bits.reserve(flux.size() / 20 + 2); // about three cells per interval
        clock = cell;
        lo = cell * 88 / 100;
        hi = cell * 112 / 100;
        ph = 0;
    }

    void step(uint32_t f)
    {
        ph += int64_t(f) * 256;
        int64_t half = clock / 2;
        if (ph < half) return; // a glitch: it joins the next interval
        // The cells this interval spans: nearly always 2 to 4 in MFM,
        // counted without branches (their order is the data's).
        ph -= clock;
        int64_t over = ph - half;
        uint32_t k = 1 + uint32_t(over >= 0) + uint32_t(over >= clock) +
                     uint32_t(over >= 2 * clock) + uint32_t(over >= 3 * clock);
        ph -= int64_t(k - 1) * clock;
        if (ph >= half) { // a long gap without flux
            int64_t more = (ph + half) / clock;
            k += uint32_t(std::min<int64_t>(more, 1 << 20));
            ph -= more * clock;
        }
        live = out->put(k - 1);
        // A sixteenth of the phase error moves the clock, and a third of it
        // stays for the next interval (shifts: this runs per flux).
        if (k <= 4) clock = std::clamp(clock + (ph >> 4), lo, hi);
        ph = (ph * 11) >> 5;
    }
};

template <class src> bool pll(const src &flux, cellbuf *out)
{
    pllstate a;
    a.start(flux, out);
    bool locked = a.live;
    for (size_t i = 0, n = flux.size(); i < n && a.live; i++)
        a.step(flux[i]);
    out->finish();
    return locked;
}

// Two tracks at once: each loop's steps wait on its last, so two
// independent loops run in about the time of one.
template <class src> void pll2(const src &fa, cellbuf *outa, const src &fb, cellbuf *outb)
{
    pllstate a, b;
    a.start(fa, outa);
    b.start(fb, outb);
    size_t i = 0, n = std::min(fa.size(), fb.size());
    for (; i < n && a.live && b.live; i++) {
        a.step(fa[i]);
        b.step(fb[i]);
    }
    for (size_t k = i; k < fa.size() && a.live; k++)
        a.step(fa[k]);
    for (size_t k = i; k < fb.size() && b.live; k++)
        b.step(fb[k]);
    outa->finish();
    outb->finish();
}

// Big-endian 16-bit flux counts. A zero adds 65536 counts to the next: a gap
// of well over a millisecond that no sector spans, taken as fluxcap (the
// count after it then ends a second, shorter gap).
struct be16flux {
    const uint8_t *raw;
    size_t count;
    uint32_t tick;
    size_t size() const { return count; }
    uint32_t operator[](size_t i) const
    {
        uint32_t f = uint32_t(raw[2 * i]) << 8 | raw[2 * i + 1];
        uint64_t u = f * uint64_t(tick);
        return f == 0 || u > fluxcap ? fluxcap : uint32_t(u);
    }
};

} // namespace

bool pll_decode(const std::vector<uint32_t> &flux, cellbuf *out)
{
    return pll(flux, out);
}

bool pll_decode16(const uint8_t *raw, size_t count, uint32_t tick, cellbuf *out)
{
    return pll(be16flux{raw, count, tick}, out);
}

void pll_decode16x2(const uint8_t *rawa, size_t counta, cellbuf *outa, const uint8_t *rawb,
                    size_t countb, cellbuf *outb, uint32_t tick)
{
    pll2(be16flux{rawa, counta, tick}, outa, be16flux{rawb, countb, tick}, outb);
}
