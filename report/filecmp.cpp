// filecmp: file records compared by the sort keys, with the rule that keeps
// an .ARC file right before its own members; and keychg, the first key's
// change between two listed files.
#include <cstring>

#include "report/sort.h"
#include "report/select.h"
#include "catalog/catalog.h"

namespace
{

int lower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// The standard library's case-insensitive order: letters taken as lower case.
int casecmp(const char *a, const char *b)
{
    for (;; a++, b++) {
        int x = lower(static_cast<unsigned char>(*a)), y = lower(static_cast<unsigned char>(*b));
        if (x != y || x == 0) return x - y;
    }
}

// Category or comment: a record without one comes first.
int optcmp(const char *a, const char *b)
{
    if (!a || !b) return (a != nullptr) - (b != nullptr);
    return casecmp(a, b);
}

// strcmp's order for the short names and extensions of file records, in
// line: a sort makes millions of these comparisons, most decided within the
// first bytes.
int shortcmp(const char *a, const char *b)
{
    for (;; a++, b++) {
        unsigned char x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x != y) return x < y ? -1 : 1;
        if (x == 0) return 0;
    }
}

int order(uint32_t a, uint32_t b)
{
    return (a > b) - (a < b);
}

const char *orempty(const char *s)
{
    return s ? s : "";
}

// m is a member of the .ARC file at index arc.
bool memberof(const filerec &m, const filerec &arc, uint16_t arcidx)
{
    return (m.disk & arcmember) && !(arc.disk & arcmember) && m.sub == arcidx;
}

// f, a record of catalogue c, is on the disk key 11 puts first.
bool onbakdisk(const catalogue &c, const filerec &f)
{
    if (srt.bakcat && srt.bakcat != &c) return false;
    return (f.disk & ~arcmember) == srt.bakdisk;
}

} // namespace

int keycmpin(const catalogue &ca, uint16_t ia, const catalogue &cb, uint16_t ib, unsigned nkeys)
{
    return keycmprec(ca, ca.filetab[ia], ia, cb, cb.filetab[ib], ib, nkeys);
}

int keycmprec(const catalogue &ca, const filerec &a, uint16_t ia, const catalogue &cb,
              const filerec &b, uint16_t ib, unsigned nkeys)
{
    // The .ARC files that hold a and b (or a and b), looked up when a key asks.
    const filerec *oa = nullptr, *ob = nullptr;
    auto owners = [&] {
        if (!oa) {
            oa = &arcowner(ca, a);
            ob = &arcowner(cb, b);
        }
    };
    const bool same = &ca == &cb; // an .ARC file and its members share a catalogue
    int samearc = 0;              // keys 9 and 10 found equal
    if (nkeys > 11) nkeys = 11;
    for (unsigned k = 0; k < nkeys; k++) {
        int c = 0;
        switch (srt.key[k]) {
        case 1:
        case 2:
            if (samearc == 2) {
                samearc = 3;
                if (same && memberof(b, a, ia)) return -1;
                if (same && memberof(a, b, ib)) return 1;
            }
            c = srt.key[k] == 1 ? shortcmp(a.name, b.name) : shortcmp(a.ext, b.ext);
            break;
        case 3:
            owners();
            c = strcmp(volname(ca, *oa), volname(cb, *ob));
            break;
        case 4:
            c = strcmp(orempty(dirpath(ca, a)), orempty(dirpath(cb, b)));
            break;
        case 5:
            c = order(a.size, b.size);
            break;
        case 6:
            c = a.date != b.date ? order(a.date, b.date) : order(a.time, b.time);
            break;
        case 7:
            c = optcmp(a.category, b.category);
            break;
        case 8:
            c = optcmp(a.comment, b.comment);
            break;
        case 9:
        case 10:
            owners();
            c = srt.key[k] == 9 ? shortcmp(oa->name, ob->name) : shortcmp(oa->ext, ob->ext);
            if (c == 0) samearc++;
            break;
        case 11:
            owners();
            if (onbakdisk(ca, *oa) && onbakdisk(cb, *ob)) return 0;
            if (onbakdisk(ca, *oa)) return -1;
            if (onbakdisk(cb, *ob)) return 1;
            continue;
        default:
            continue;
        }
        if (c != 0) return (c < 0) == (srt.dir[k] < 0) ? 1 : -1;
    }
    return 0;
}

int keycmp(const uint16_t *pa, const uint16_t *pb, unsigned nkeys)
{
    return keycmpin(cat, *pa, cat, *pb, nkeys);
}

int filecmp(const uint16_t *a, const uint16_t *b)
{
    return keycmp(a, b, srt.nkeys);
}

int keychg(int prev, int cur)
{
    if (prev == -1 || srt.nkeys == 0 || srt.key[0] == 0) return 0;
    uint16_t p = static_cast<uint16_t>(prev), c = static_cast<uint16_t>(cur);
    return keycmp(&p, &c, 1) != 0;
}
