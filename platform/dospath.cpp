// DOS names: drive and components of a path, FCB forms and wildcard matching.
#include "platform/dospath.h"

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
