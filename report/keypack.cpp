// The packed sort keys: which of the current keys pack, and the packing of
// one record.
#include "report/keypack.h"

#include "catalog/catalog.h"
#include "report/select.h"

namespace
{

constexpr unsigned packbytes = keypackwords * 8;

// The columns key k takes, or 0 when it is a text and does not pack.
unsigned widthof(uint16_t key)
{
    switch (key) {
    case 1:
    case 9:
        return 8; // a base name, NUL-padded: strcmp's order is memcmp's
    case 2:
    case 10:
        return 3;
    case 5:
    case 6:
        return 4;
    case 11:
        return 1;
    default:
        return 0;
    }
}

// A short name's bytes up to its NUL, the rest of the columns left 0.
void putname(unsigned char *p, const char *s, unsigned width)
{
    for (unsigned k = 0; k < width && s[k] != '\0'; k++)
        p[k] = static_cast<unsigned char>(s[k]);
}

void put32(unsigned char *p, uint32_t v)
{
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

// f, a record of catalogue c, is on the disk key 11 puts first (as the
// comparison tells it).
bool onbakdisk(const catalogue &c, const filerec &f)
{
    if (srt.bakcat && srt.bakcat != &c) return false;
    return (f.disk & ~arcmember) == srt.bakdisk;
}

} // namespace

keylayout keypacklayout()
{
    keylayout l;
    unsigned nkeys = srt.nkeys > 11 ? 11 : srt.nkeys, bytes = 0, arckeys = 0;
    l.complete = true;
    for (unsigned k = 0; k < nkeys; k++) {
        uint16_t key = srt.key[k];
        if (key < 1 || key > 11) continue; // the comparison passes over it too
        unsigned w = widthof(key);
        // After two .ARC keys a name or extension key first asks whether one
        // record is the other's .ARC file: that is left to the comparison.
        bool arcrule = (key == 1 || key == 2) && arckeys >= 2;
        if (w == 0 || arcrule || bytes + w > packbytes) {
            l.complete = false;
            break;
        }
        if (key == 9 || key == 10) arckeys++;
        l.key[l.n] = static_cast<uint8_t>(key);
        l.at[l.n] = static_cast<uint8_t>(bytes);
        l.down[l.n] = srt.dir[k] < 0;
        l.n++;
        bytes += w;
    }
    l.words = (bytes + 7) / 8;
    return l;
}

void keypack(const catalogue &c, const filerec &f, const keylayout &l, uint64_t *w)
{
    unsigned char b[packbytes] = {};
    const filerec &o = arcowner(c, f);
    bool ended = false;
    for (unsigned k = 0; k < l.n && !ended; k++) {
        unsigned char *p = b + l.at[k];
        unsigned width = widthof(l.key[k]);
        switch (l.key[k]) {
        case 1:
            putname(p, f.name, width);
            break;
        case 2:
            putname(p, f.ext, width);
            break;
        case 5:
            put32(p, f.size);
            break;
        case 6:
            put32(p, static_cast<uint32_t>(f.date) << 16 | f.time);
            break;
        case 9:
            putname(p, o.name, width);
            break;
        case 10:
            putname(p, o.ext, width);
            break;
        case 11:
            // On the disk first; two records both on it are equal whatever
            // the keys after, so the columns after are left 0.
            if (onbakdisk(c, o))
                ended = true;
            else
                p[0] = 1;
            continue; // its order is not turned round by a direction
        }
        if (l.down[k])
            for (unsigned j = 0; j < width; j++)
                p[j] = static_cast<unsigned char>(~p[j]);
    }
    for (unsigned k = 0; k < l.words; k++) {
        uint64_t v = 0;
        for (unsigned j = 0; j < 8; j++)
            v = v << 8 | b[k * 8 + j];
        w[k] = v;
    }
}
