// Bit clock recovery: the cell length found from a histogram of the flux
// intervals, then a phase-locked loop that follows the drive's speed.
#include <algorithm>
#include <cmath>

#include "platform/drives/flux/fluxint.h"

bool cellbuf::put(uint32_t zeros)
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
    bits.push_back(0); // get16 may look one word past the end
}

uint32_t cellbuf::get16(size_t i) const
{
    size_t w = i / 64;
    unsigned off = unsigned(i % 64);
    if (w >= bits.size()) return 0;
    uint64_t v = bits[w] << off;
    if (off > 48 && w + 1 < bits.size()) v |= bits[w + 1] >> (64 - off);
    return uint32_t(v >> 48);
}

namespace
{

// The shortest interval that is common: in MFM, two cells (a run of zero
// data bytes or the gaps' 4Eh). 0 when there is none.
float shortestpeak(const std::vector<float> &ns)
{
    constexpr int bin = 50, bins = 400; // up to 20 us
    uint32_t hist[bins] = {};
    size_t take = std::min<size_t>(ns.size(), 30000);
    for (size_t i = 0; i < take; i++) {
        float f = ns[i];
        if (f > 0 && f < float(bin * bins)) hist[int(f) / bin]++;
    }
    uint32_t top = *std::max_element(hist, hist + bins);
    if (top < 16) return 0;
    for (int i = 1; i + 1 < bins; i++) {
        if (hist[i] < top / 8 || hist[i] < hist[i - 1] || hist[i] < hist[i + 1]) continue;
        // The mean of the intervals near this peak.
        float c = float(i * bin + bin / 2), lo = c * 0.85f, hi = c * 1.15f;
        double sum = 0;
        size_t k = 0;
        for (size_t j = 0; j < take; j++)
            if (ns[j] > lo && ns[j] < hi) {
                sum += ns[j];
                k++;
            }
        return k ? float(sum / double(k)) : c;
    }
    return 0;
}

} // namespace

bool pll_decode(const std::vector<float> &ns, cellbuf *out)
{
    out->clear();
    float cell = shortestpeak(ns) / 2;
    // 600 ns (a fast drive's 500 kbit/s disk) to 2.6 us (a slow drive at 250 kbit/s).
    if (!(cell > 600 && cell < 2600)) {
        out->finish();
        return false;
    }
    out->bits.reserve(ns.size() / 16 + 2); // about three cells per interval
    float clock = cell, lo = cell * 0.88f, hi = cell * 1.12f, ph = 0;
    for (float f : ns) {
        ph += f;
        if (ph < clock * 0.5f) continue; // a glitch: it joins the next interval
        float k = std::floor(ph / clock + 0.5f);
        if (k > 65536) k = 65536;
        ph -= k * clock;
        if (!out->put(uint32_t(k) - 1)) break;
        if (k <= 4) clock = std::clamp(clock + ph * 0.05f, lo, hi);
        ph *= 0.35f;
    }
    out->finish();
    return true;
}
