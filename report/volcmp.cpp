// volcmp: disks compared for the volume listing by name, free space or the
// date they were indexed.
#include <cstring>

#include "report/sort.h"
#include "catalog/catalog.h"

namespace
{

int order(uint32_t a, uint32_t b)
{
    return (a > b) - (a < b);
}

} // namespace

int volcmp(const uint16_t *a, const uint16_t *b)
{
    return volcmprec(cat.disktab[*a], cat.disktab[*b]);
}

int volcmprec(const diskrec &v, const diskrec &w)
{
    int c = 0;
    switch (srt.volsort) {
    case 1:
        c = order(w.free, v.free); // more free space first
        break;
    case 2:
        c = order(w.indexed, v.indexed); // later dates first
        break;
    case 0:
        break;
    default:
        return 0;
    }
    return c ? c : strcmp(v.name, w.name);
}
