// The IBM MFM sector scan over any store of bit cells: the syncs found,
// then the ID address marks FEh and the data address marks FBh and F8h with
// their CRCs, the sectors going to the store.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/drives/flux/fluxint.h"

// No three syncs left in the cells.
constexpr size_t mfm_nosync = SIZE_MAX;

// How far after an ID its data mark may start, in cells (the gap between
// them is 22 bytes of 4Eh and 12 of zeros, some drives write a few more).
constexpr size_t mfm_idreach = 16 * 80;

// The data bytes of the cells from q on at bit offset sh (0 to 7; least
// significant bit first, 16 cells a byte), 16 at a time while k allows and
// the processor can: how many of the k it made (0 to k).
size_t mfm_widebytes(const uint8_t *q, unsigned sh, uint8_t *out, size_t k);

// Least-significant-bit-first cells, p[0] to p[n / 8 - 1] and 16 zero
// bytes: first(b) is the first cell at or after from of three syncs whose
// first whole byte of cells is p[b] (mfm_nosync when none is).
struct mfm_synccheck {
    const uint8_t *p;
    size_t n, from;
    size_t first(size_t b) const;
};

// The first three syncs with a first whole byte at or after p[b], from a
// look at 32 bytes at a time where the processor can, to *stop (the byte
// from which no syncs were looked for; b itself when it cannot).
size_t mfm_widesync(const uint8_t *p, size_t b, size_t nbytes, size_t *stop,
                    const mfm_synccheck &check);

// The last ID address mark met, waiting for its data.
struct mfm_pendingid {
    bool valid = false;
    uint8_t c = 0, h = 0, s = 0, n = 0;
    size_t end = 0; // the cell after its CRC
};

// The scan over src, which has n (its cells), findsync(from) (the first
// cell of three syncs in a row at or after from, or mfm_nosync), byte(i) and
// bytes(i, out, k) (the data bytes of the 16 cells from i on, k of them).
template <class src> void mfm_scanwith(const src &cells, sectorstore *store, trackids *ids)
{
    mfm_pendingid id;
    uint8_t buf[1024 + 3];
    for (size_t from = 0;;) {
        size_t at = cells.findsync(from);
        if (at == mfm_nosync) break;
        size_t i = at + 48; // the mark
        from = at + 16;
        if (i + 16 > cells.n) break;
        uint8_t mark = cells.byte(i);
        if (mark == 0xFE) {
            if (i + 16 * 7 > cells.n) break;
            cells.bytes(i, buf, 7);
            id.valid = mfm_crc16(mfm_synccrc, buf, 7) == 0;
            id.c = buf[1];
            id.h = buf[2];
            id.s = buf[3];
            id.n = buf[4];
            from = id.end = i + 16 * 7;
            if (id.valid && id.c < sectorstore::maxcyl && id.h < sectorstore::maxhead) {
                ids->seen[id.c][id.h] = 1;
                ids->any = true;
            }
        } else if ((mark == 0xFB || mark == 0xF8) && id.valid && i - id.end < mfm_idreach) {
            id.valid = false;
            if (id.n > 3) continue;
            size_t len = size_t(128) << id.n;
            if (i + 16 * (len + 3) > cells.n) break;
            cells.bytes(i, buf, len + 3);
            bool good = mfm_crc16(mfm_synccrc, buf, len + 3) == 0;
            if (id.n == 2 && id.c < sectorstore::maxcyl && id.h < sectorstore::maxhead &&
                id.s >= 1 && id.s < sectorstore::maxsec)
                store->put(id.c, id.h, id.s, buf + 1, good);
            from = i + 16 * (len + 3);
        }
    }
}
