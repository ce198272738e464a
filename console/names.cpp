// Name helpers: NAME.EXT into base and extension, and the clean-up of names
// found by directory and label searches.
#include "console/names.h"

#include <cstring>

void splitname(const char *name, char *base, char *ext)
{
    int n = 0;
    while (n < 8 && name[n] && name[n] != '.') {
        base[n] = name[n];
        n++;
    }
    base[n] = '\0';
    ext[0] = '\0';
    if (name[n] != '.') return;
    const char *e = name + n + 1;
    int k = 0;
    while (k < 3 && e[k]) {
        ext[k] = e[k];
        k++;
    }
    ext[k] = '\0';
}

void cleanname(char *s)
{
    // One pass: the cut at the first line feed and then at the first carriage
    // return is the cut at whichever of them comes first. One test per
    // ordinary character: only NUL to 13 and 0xFF need a closer look.
    for (;; s++) {
        auto c = static_cast<unsigned char>(*s);
        if (static_cast<unsigned char>(c + 1) > 14) continue;
        if (c == 0xFF) {
            *s = ' ';
        } else if (c == '\0' || c == '\n' || c == '\r') {
            *s = '\0';
            return;
        }
    }
}
