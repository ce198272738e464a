// isort: a quicksort without recursion over 16-bit elements, small parts left
// to one insertion pass at the end.
#include "report/sort.h"
#include "console/input.h"

namespace
{

constexpr int stackpairs = 20;

struct part {
    uint16_t lo, hi;
};

struct partstack {
    part p[stackpairs];
    int n = 0;
    // With the stack full a part is left to the insertion pass, which sorts
    // it all the same, only slower.
    void push(unsigned lo, unsigned hi)
    {
        if (n >= stackpairs) return;
        p[n++] = {static_cast<uint16_t>(lo), static_cast<uint16_t>(hi)};
    }
};

void swap(uint16_t *a, unsigned i, unsigned j)
{
    uint16_t t = a[i];
    a[i] = a[j];
    a[j] = t;
}

// Splits a[lo..hi] around its middle element; returns the pivot's place.
unsigned partition(uint16_t *a, unsigned lo, unsigned hi, sortcmp cmp)
{
    swap(a, lo, lo + (hi - lo) / 2);
    const uint16_t *pivot = &a[lo];
    unsigned i = lo + 1, j = hi;
    while (i <= j) {
        while (i < j && cmp(&a[i], pivot) < 0)
            i++;
        while (i <= j && cmp(pivot, &a[j]) < 0)
            j--;
        if (i >= j) break;
        swap(a, i, j);
        i++;
        j--;
    }
    swap(a, lo, j);
    return j;
}

void insertion(uint16_t *a, unsigned n, sortcmp cmp)
{
    for (unsigned i = 1; i < n; i++)
        for (unsigned j = i; j > 0 && cmp(&a[j - 1], &a[j]) > 0; j--)
            swap(a, j - 1, j);
}

} // namespace

void isort(uint16_t *a, uint16_t n, sortcmp cmp)
{
    if (n < 2) return;
    partstack st;
    st.push(0, n - 1u);
    while (st.n > 0) {
        part cur = st.p[--st.n];
        unsigned lo = cur.lo, hi = cur.hi;
        if (hi - lo < 6) continue;
        unsigned j = partition(a, lo, hi, cmp);
        // Parts of two elements or more; the shorter goes on top, so it is
        // split next.
        bool left = lo + 1 < j, right = j + 1 < hi;
        if (j - lo > hi - j) {
            if (left) st.push(lo, j - 1);
            if (right) st.push(j + 1, hi);
        } else {
            if (right) st.push(j + 1, hi);
            if (left) st.push(lo, j - 1);
        }
        if (st.n >= stackpairs) hitkey("qsort failure", hk_plain);
    }
    insertion(a, n, cmp);
}
