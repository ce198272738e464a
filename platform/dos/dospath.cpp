// DOS names: drive and components of a path, FCB forms and wildcard matching.
#include "platform/dos/dospath.h"

#include <cstring>

#include "platform/drives/drivemap.h"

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

// One part (name or extension) of an FCB form, width w, from the n bytes at s.
static bool fcbpart(const char *s, size_t n, char *out, size_t w)
{
    size_t o = 0;
    for (size_t i = 0; i < n; i++) {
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
    // The parts are read in place: every search makes this form of its
    // pattern and of each folder on its path.
    size_t dot = name.find('.');
    size_t blen = dot == std::string::npos ? name.size() : dot;
    size_t elen = dot == std::string::npos ? 0 : name.size() - dot - 1;
    const char *ext = name.data() + name.size() - elen;
    if (memchr(ext, '.', elen)) return false;
    return fcbpart(name.data(), blen, out, 8) && fcbpart(ext, elen, out + 8, 3);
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
