// The budgeted heap: a size header before every block, charged to one budget.
#include "platform/heap.h"

#include <cstdlib>
#include <cstring>

namespace
{

constexpr size_t defaultbudget = 16u << 20;
constexpr size_t hdr = 16; // keeps blocks 16-byte aligned

struct heapstate {
    size_t budget = 0;
    size_t inuse = 0;
    bool ready = false;
};
heapstate heap;

void heapinit()
{
    if (heap.ready) return;
    heap.ready = true;
    heap.budget = defaultbudget;
    if (const char *v = getenv("ZORVHEAP")) {
        char *end = nullptr;
        unsigned long long n = strtoull(v, &end, 10);
        if (end != v && *end == '\0') heap.budget = n;
    }
}

} // namespace

void *zmalloc(size_t n)
{
    heapinit();
    if (n > heap.budget || heap.inuse > heap.budget - n) return nullptr;
    auto *p = static_cast<unsigned char *>(malloc(n + hdr));
    if (!p) return nullptr;
    memcpy(p, &n, sizeof n);
    heap.inuse += n;
    return p + hdr;
}

void *zcalloc(size_t n, size_t size)
{
    if (size != 0 && n > SIZE_MAX / size) return nullptr;
    void *p = zmalloc(n * size);
    if (p) memset(p, 0, n * size);
    return p;
}

void zfree(void *p)
{
    if (!p) return;
    auto *b = static_cast<unsigned char *>(p) - hdr;
    size_t n;
    memcpy(&n, b, sizeof n);
    heap.inuse -= n;
    free(b);
}

char *zstrdup(const char *s)
{
    size_t n = strlen(s) + 1;
    auto *p = static_cast<char *>(zmalloc(n));
    if (p) memcpy(p, s, n);
    return p;
}

int32_t coreleft()
{
    heapinit();
    size_t left = heap.budget - heap.inuse;
    return left > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(left);
}

void heap_setbudget(size_t bytes)
{
    heapinit();
    heap.budget = bytes;
}

size_t heap_inuse()
{
    return heap.inuse;
}
