// The dates of selection option 6: "MM/DD/YY" read and packed as a DOS date.
#include "report/select.h"

namespace
{

// The number at *p, which must begin with a digit; *p moves past it. Held
// at 9999 so that no count of digits overflows.
int readpart(const char **p, int *v)
{
    const char *s = *p;
    if (*s < '0' || *s > '9') return 1;
    int n = 0;
    for (; *s >= '0' && *s <= '9'; s++)
        if (n < 10000) n = n * 10 + (*s - '0');
    *v = n;
    *p = s;
    return 0;
}

} // namespace

int parsedate(const char *text, uint16_t *packed)
{
    int part[3] = {};
    const char *p = text;
    for (int k = 0; k < 3; k++) {
        if (k > 0 && *p++ != '/') return 1;
        if (readpart(&p, &part[k])) return 1;
    }
    if (*p) return 1;
    int month = part[0], day = part[1], year = part[2];
    if (year < 80)
        year += 100;
    else if (year >= 1980 && year <= 2107)
        year -= 1900;
    else if (year > 99)
        return 1;
    if (month < 1 || month > 12 || day < 1 || day > 31) return 1;
    *packed = static_cast<uint16_t>(((year - 80) << 9) | (month << 5) | (day & 31));
    return 0;
}
