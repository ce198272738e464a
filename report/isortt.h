// The quicksort of isort for elements of any type: an explicit stack of 20
// pairs, the middle element as pivot, parts of at most 6 elements left to
// one insertion pass. isort (16-bit indices) is this sort; a sort of a
// larger list of records (several catalogues at once) takes it too.
#pragma once
#include <cstddef>

#include "console/input.h"

template <class T, class Cmp> void isortt(T *a, size_t n, Cmp cmp)
{
    constexpr int stackpairs = 20;
    struct part {
        size_t lo, hi;
    };
    part st[stackpairs];
    int depth = 0;
    // With the stack full a part is left to the insertion pass, which sorts
    // it all the same, only slower.
    auto push = [&](size_t lo, size_t hi) {
        if (depth < stackpairs) st[depth++] = {lo, hi};
    };
    auto swap = [&](size_t i, size_t j) {
        T t = a[i];
        a[i] = a[j];
        a[j] = t;
    };
    if (n < 2) return;
    push(0, n - 1);
    while (depth > 0) {
        part cur = st[--depth];
        size_t lo = cur.lo, hi = cur.hi;
        if (hi - lo < 6) continue;
        // Split a[lo..hi] around its middle element.
        swap(lo, lo + (hi - lo) / 2);
        const T *pivot = &a[lo];
        size_t i = lo + 1, j = hi;
        while (i <= j) {
            while (i < j && cmp(&a[i], pivot) < 0)
                i++;
            while (i <= j && cmp(pivot, &a[j]) < 0)
                j--;
            if (i >= j) break;
            swap(i, j);
            i++;
            j--;
        }
        swap(lo, j);
        // Parts of two elements or more; the shorter goes on top, so it is
        // split next.
        bool left = lo + 1 < j, right = j + 1 < hi;
        if (j - lo > hi - j) {
            if (left) push(lo, j - 1);
            if (right) push(j + 1, hi);
        } else {
            if (right) push(j + 1, hi);
            if (left) push(lo, j - 1);
        }
        if (depth >= stackpairs) hitkey("qsort failure", hk_plain);
    }
    for (size_t i = 1; i < n; i++)
        for (size_t j = i; j > 0 && cmp(&a[j - 1], &a[j]) > 0; j--)
            swap(j - 1, j);
}
