// What the flux readers share: bounded reads of the image, the bit cells of
// one revolution, the phase-locked loop, the MFM decoder and the sectors
// found so far.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/drives/memdisk.h"

// The image's bytes, on a descriptor (read with pread) or in memory. Reads
// past the end fail; nothing is read whole.
struct fluxin {
    int fd = -1;
    const uint8_t *mem = nullptr;
    uint64_t size = 0;
    // n bytes at off into buf: false when any of them is past the end.
    bool read(uint64_t off, void *buf, size_t n) const;
};

// The most flux transitions or bit cells one revolution may have: 4 times a
// 2.88 MB disk's track at a slow drive's speed.
constexpr size_t flux_maxrev = 1u << 20;
constexpr size_t flux_maxcells = 4u << 20;

// The bit cells of one revolution, first cell in the top bit of bits[0].
struct cellbuf {
    std::vector<uint64_t> bits;
    size_t n = 0;
    uint64_t acc = 0; // cells not yet stored, in the low bits
    unsigned accn = 0;

    void clear()
    {
        bits.clear();
        n = 0;
        acc = 0;
        accn = 0;
    }
    // Appends zeros zero cells and a one; false once the buffer is full.
    bool put(uint32_t zeros)
    {
        if (zeros < 63 - accn) {
            acc = (acc << (zeros + 1)) | 1;
            accn += zeros + 1;
            return true;
        }
        return putlong(zeros);
    }
    bool putlong(uint32_t zeros);
    // Appends the k cells in the low bits of v (k <= 32), first cell highest.
    void putbits(uint64_t v, unsigned k);
    // Appends 64 cells, when the cells so far are a whole number of words.
    void putword(uint64_t w)
    {
        bits.push_back(w);
        n += 64;
    }
    // Moves the last cells in; after this, cell(i) and get16 may be used.
    void finish();
    // The 16 (get64: 64) cells from cell i on (zeros past the end).
    uint32_t get16(size_t i) const { return uint32_t(get64(i) >> 48); }
    uint64_t get64(size_t i) const
    {
        size_t w = i / 64;
        unsigned off = unsigned(i % 64);
        if (w + 1 >= bits.size()) return w < bits.size() ? bits[w] << off : 0;
        return off ? bits[w] << off | bits[w + 1] >> (64 - off) : bits[w];
    }
};

// Flux intervals are counted in sixteenths of a nanosecond; a longer one
// than fluxcap (a millisecond) is taken as fluxcap.
constexpr uint32_t fluxunit = 16, fluxcap = 1000000 * fluxunit;

// Flux intervals into bit cells: the cell length found from the intervals
// (250, 300 and 500 kbit/s MFM and anything near them), then followed as the
// drive's speed wanders. False when the intervals show no clock at all.
bool pll_decode(const std::vector<uint32_t> &flux, cellbuf *out);
// The same for count big-endian 16-bit SuperCard Pro flux times of tick flux units each.
bool pll_decode16(const uint8_t *raw, size_t count, uint32_t tick, cellbuf *out);
// Two revolutions of such times at once (the loops overlap in the processor).
void pll_decode16x2(const uint8_t *rawa, size_t counta, cellbuf *outa, const uint8_t *rawb,
                    size_t countb, cellbuf *outb, uint32_t tick);

// The sectors found so far, by their address marks' cylinder, head and sector.
struct sectorstore {
    static constexpr int maxcyl = 100, maxhead = 2, maxsec = 64;
    static constexpr uint32_t secbytes = 512;
    // Per slot: 0 not seen, 1 seen with a bad CRC, 2 good.
    std::vector<uint8_t> state = std::vector<uint8_t>(size_t(maxcyl) * maxhead * maxsec);
    std::vector<uint32_t> at = std::vector<uint32_t>(state.size()); // into data, when good
    std::vector<uint8_t> data;
    uint32_t goodids = 0; // good sectors stored

    static size_t slot(int c, int h, int s)
    {
        return (size_t(c) * maxhead + size_t(h)) * maxsec + size_t(s);
    }
    // A sector's data as read: kept when good and not already held.
    void put(int c, int h, int s, const uint8_t *bytes, bool good);
    bool good(int c, int h, int s) const { return state[slot(c, h, s)] == 2; }
    // The disk the sectors make, DOS order, the missing ones marked bad:
    // 0, or 0207h when there are none or the geometry is unusable. When
    // every sector came, in DOS order, the store's bytes become the disk's.
    int assemble(memdisk *out);
    // The highest sector number among the good ones (0 for none).
    int spt() const;
    bool inorder(int cyls, int heads, int secs) const;
};

// One track's address marks: which cylinder and head its IDs named.
struct trackids {
    uint8_t seen[sectorstore::maxcyl][sectorstore::maxhead] = {};
    bool any = false;
};

// Finds the IBM MFM sectors in the cells and puts them in the store; the IDs
// met go to *ids.
void mfm_scan(const cellbuf &cells, sectorstore *store, trackids *ids);
// The same for n cells stored least significant bit first in each byte (as
// HFE images hold them), with at least 16 zero bytes after the last cell.
// The aheadn bytes at ahead are fetched into the cache meanwhile, a few
// lines at each sync looked for (the next track's, while this one is
// scanned: the processor fetches them while it decodes these).
void mfm_scanlsb(const uint8_t *cells, size_t n, sectorstore *store, trackids *ids,
                 const uint8_t *ahead = nullptr, size_t aheadn = 0);

// The CRC-16-CCITT (polynomial 1021h, most significant bit first) of n
// bytes, from crc.
uint16_t mfm_crc16(uint16_t crc, const uint8_t *p, size_t n);
// The CRC after the three A1h syncs, where every mark's CRC starts.
constexpr uint16_t mfm_synccrc = 0xCDB4;

// A flux image's tracks and revolutions, as each reader gives them: each
// reader's image type has tracks(), revs(t), cells(t, r, out) (0, or 0207h
// when the image cannot give them: then the whole image is bad media) and
// cells2(t, r, a, u, q, b) for two revolutions at once. No virtual calls:
// the decoder process's filter lets no sanitizer check through.

// Has the track given every sector of the cylinders and heads its IDs named?
bool flux_complete(const sectorstore &st, const trackids &ids, int spt);

// The disk the sectors found make: 0, or 0207h when there are none or the
// boot sector is missing (without it the disk is no DOS disk at all).
int flux_assembled(sectorstore &st, memdisk *out);

// Decodes the image: the first revolution of every track, then the others
// only for tracks still missing sectors. 0 or 0207h.
template <class image> int flux_decode(image &img, memdisk *out)
{
    sectorstore st;
    cellbuf cells, other;
    size_t nt = img.tracks();
    std::vector<trackids> ids(nt);
    // The first revolutions two tracks at a time.
    for (size_t t = 0; t < nt;) {
        size_t u = t + 1;
        while (u < nt && img.revs(u) == 0)
            u++;
        if (img.revs(t) == 0) {
            t = u;
        } else if (u < nt) {
            int rc = img.cells2(t, 0, &cells, u, 0, &other);
            if (rc != 0) return rc;
            mfm_scan(cells, &st, &ids[t]);
            mfm_scan(other, &st, &ids[u]);
            t = u + 1;
        } else {
            int rc = img.cells(t, 0, &cells);
            if (rc != 0) return rc;
            mfm_scan(cells, &st, &ids[t]);
            t = u;
        }
    }
    if (st.goodids == 0) return flux_assembled(st, out);
    // The other revolutions only where the first left sectors out.
    int spt = st.spt();
    for (size_t t = 0; t < nt; t++)
        for (uint32_t r = 1; r < img.revs(t) && !flux_complete(st, ids[t], spt); r++) {
            int rc = img.cells(t, r, &cells);
            if (rc != 0) return rc;
            mfm_scan(cells, &st, &ids[t]);
        }
    return flux_assembled(st, out);
}

// The readers: each checks its magic (flux_notmine when it is not there)
// and every count and offset against the image's size.
int scp_read(const fluxin &in, memdisk *out);
int hfe_read(const fluxin &in, memdisk *out);

// A KryoFlux set packed into one file for the decoder process: the magic,
// the count of streams (32-bit), per stream its cylinder, side, two zero
// bytes and its size (32-bit), then the streams one after another.
constexpr char kfset_magic[8] = "ZKFSET\x1A";
int kfset_read(const fluxin &in, memdisk *out);

uint16_t le16(const uint8_t *p);
uint32_t le32(const uint8_t *p);
