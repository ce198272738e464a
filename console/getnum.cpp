// getnum: a signed number typed over its default.
#include <cstdlib>

#include "console/input.h"
#include "console/screen.h"
#include "platform/sys/heap.h"

// The value of a decimal number at the start of t (blanks and a sign
// allowed, the first non-digit ends it). Returns 1 when there was one.
static int scannum(const char *t, int32_t *v)
{
    char *end = nullptr;
    long n = strtol(t, &end, 10);
    if (end == t) return 0;
    *v = static_cast<int32_t>(n);
    return 1;
}

int32_t getnum(int32_t def)
{
    for (;;) {
        putmsg(": ", 1);
        spaces(-putlong(def, 0, 1), 1);
        char *t = getname(10, 1);
        if (!t) return def;
        int32_t v = 0;
        int ok = scannum(t, &v);
        zfree(t);
        if (ok) return v;
        hitkey("Must enter a number (or just hit return for default)", hk_nowait);
    }
}
