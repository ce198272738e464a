// isort: a quicksort without recursion over 16-bit elements, small parts left
// to one insertion pass at the end.
#include "report/sort.h"
#include "report/isortt.h"

void isort(uint16_t *a, uint16_t n, sortcmp cmp)
{
    isortt(a, n, cmp);
}
