// DOS names: drive and components of a path, FCB forms and wildcard matching.
#include "platform/dospath.h"

#include <bit>
#include <cstring>

#include "platform/drivemap.h"

int dos_parsepath(const char *name, int *drive0, dospath *p)
{
    drivemap_init();
    size_t n = strlen(name);
    if (n > maxdospath) return doserr_nopath;
    const char *s = name;
    *drive0 = dmap.curdrive;
    if (n >= 2 && name[1] == ':') {
        char l = dosupper(name[0]);
        if (l < 'A' || l > 'Z') return doserr_baddrive;
        *drive0 = l - 'A';
        s += 2;
    }
    p->comps.clear();
    p->absolute = (*s == '\\' || *s == '/');
    if (p->absolute) s++;
    std::string cur;
    for (; *s; s++) {
        if (*s == '\\' || *s == '/') {
            if (cur.empty()) return doserr_nopath; // "A:\\\\X" or a doubled separator
            p->comps.push_back(cur);
            cur.clear();
        } else {
            cur += *s;
        }
    }
    if (!cur.empty()) p->comps.push_back(cur);
    return 0;
}

// One part (name or extension) of an FCB form, width w, from s.
static bool fcbpart(const std::string &s, char *out, size_t w)
{
    size_t o = 0;
    for (size_t i = 0; i < s.size(); i++) {
        if (s[i] == '*') {
            while (o < w)
                out[o++] = '?';
            return true;
        }
        if (o == w) return false;
        out[o++] = dosupper(s[i]);
    }
    while (o < w)
        out[o++] = ' ';
    return true;
}

bool fcbform(const std::string &name, char out[11])
{
    if (name == "." || name == "..") {
        memset(out, ' ', 11);
        memcpy(out, name.data(), name.size());
        return true;
    }
    size_t dot = name.find('.');
    std::string base = name.substr(0, dot);
    std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (ext.find('.') != std::string::npos) return false;
    return fcbpart(base, out, 8) && fcbpart(ext, out + 8, 3);
}

// The names are taken a part at a time as numbers, the first byte lowest,
// as the FAT records are read.
static_assert(std::endian::native == std::endian::little);

// The length of the n bytes in v without their trailing blanks (no branch:
// countl_zero(0) is 64).
static size_t unpadded(uint64_t v, size_t n)
{
    uint64_t diff = v ^ (0x2020202020202020u >> (8 * (8 - n))); // nonzero where no blank
    return size_t(71 - std::countl_zero(diff)) / 8;
}

// The n low bytes of v (n from 0 to 8), the others zero.
static uint64_t lowbytes(uint64_t v, size_t n)
{
    static constexpr uint64_t keep[9] = {
        0,           0xFF,         0xFFFF,         0xFFFFFF,
        0xFFFFFFFF,  0xFFFFFFFFFF, 0xFFFFFFFFFFFF, 0xFFFFFFFFFFFFFF,
        ~uint64_t(0)};
    return v & keep[n];
}

size_t fcbdisplay(const char fcb[11], char out[13])
{
    // Whole parts at once, in registers: the name and extension with their
    // blanks cut to zeros, the dot between them only when there is an
    // extension. (Assembling the name in memory piece by piece and reading
    // it back whole stalls the processor on every call.)
    uint64_t base;
    uint32_t last4;
    memcpy(&base, fcb, 8);
    memcpy(&last4, fcb + 7, 4);
    uint64_t ext = last4 >> 8;
    size_t n = unpadded(base, 8), e = unpadded(ext, 3);
    // The dot and the extension (at most 4 bytes, none without an
    // extension) go at byte n: each shift is made in two halves so that
    // none reaches 64 bits.
    uint64_t tail = ('.' | lowbytes(ext, e) << 8) & (0 - uint64_t(e != 0));
    size_t half = 4 * n;
    uint64_t lo = lowbytes(base, n) | (tail << half) << half;
    uint64_t hi = (tail >> (32 - half)) >> (32 - half);
    uint32_t hi4 = uint32_t(hi);
    memcpy(out, &lo, 8);
    memcpy(out + 8, &hi4, 4);
    out[12] = 0;
    return e > 0 ? n + 1 + e : n;
}

std::string fcbdisplay(const char fcb[11])
{
    char out[13];
    size_t n = fcbdisplay(fcb, out);
    return std::string(out, n);
}

bool fcbmatch(const char pat[11], const char name[11])
{
    for (int i = 0; i < 11; i++)
        if (pat[i] != '?' && dosupper(pat[i]) != dosupper(name[i])) return false;
    return true;
}
