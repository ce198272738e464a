// Name helpers: NAME.EXT into base and extension, and the clean-up of names
// found by directory and label searches.
#include "console/names.h"

#include <cstring>

void splitname(const char *name, char *base, char *ext)
{
    int n = 0; // each character read once
    for (char c = name[0]; n < 8 && c != '\0' && c != '.'; c = name[++n])
        base[n] = c;
    base[n] = '\0';
    ext[0] = '\0';
    if (name[n] != '.') return;
    const char *e = name + n + 1;
    int k = 0;
    for (char c = e[0]; k < 3 && c != '\0'; c = e[++k])
        ext[k] = c;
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
