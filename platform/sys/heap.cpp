// The budgeted heap: a size header before every block, charged to one budget.
#include "platform/sys/heap.h"

#include <cstdlib>
#include <cstring>

#include "platform/sys/env.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ZORV_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ZORV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ZORV_POISON(p, n) ((void)(p), (void)(n))
#define ZORV_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace
{

constexpr size_t defaultbudget = 16u << 20;
constexpr size_t hdr = 16; // keeps blocks 16-byte aligned

// Freed small blocks, kept for the next allocation of their size class: a
// scan makes and frees several for every directory it reads, and a run over
// many databases frees the texts of one before it reads the next. A block
// of class c has room for (c + 1) * 16 bytes; a kept block's header holds
// the next one of its class, and its bytes are out of bounds to a checker.
// Each class keeps up to keptbytes of blocks.
constexpr size_t classbytes = 16, nclasses = 32, keptbytes = 256u << 10;
struct sparestate {
    unsigned char *head[nclasses] = {};
    uint32_t count[nclasses] = {};
};
sparestate spare;

size_t classof(size_t n)
{
    return n ? (n - 1) / classbytes : 0;
}

// A host block for n bytes, header included: a kept one when there is one.
// A block of a class has room past its n bytes; to a checker that room is
// out of bounds, as it would be past a block of exactly n.
unsigned char *hostblock(size_t n)
{
    size_t c = classof(n);
    if (c >= nclasses) return static_cast<unsigned char *>(malloc(hdr + (n ? n : 1)));
    size_t room = (c + 1) * classbytes;
    unsigned char *b = spare.head[c];
    if (b) {
        memcpy(&spare.head[c], b + 8, sizeof b);
        spare.count[c]--;
    } else if (!(b = static_cast<unsigned char *>(malloc(hdr + room)))) {
        return nullptr;
    }
    ZORV_UNPOISON(b + hdr, n);
    ZORV_POISON(b + hdr + n, room - n);
    return b;
}

// Lets the host block b of n bytes go, keeping it when its class has room.
void dropblock(unsigned char *b, size_t n)
{
    size_t c = classof(n);
    if (c >= nclasses || spare.count[c] >= keptbytes / ((c + 1) * classbytes + hdr)) {
        free(b);
        return;
    }
    memcpy(b + 8, &spare.head[c], sizeof b);
    spare.head[c] = b;
    spare.count[c]++;
    ZORV_POISON(b + hdr, (c + 1) * classbytes);
}

// The injected failure: the allocation number that fails, 0 for none.
struct faultstate {
    long failat = 0;
    bool persist = false;
    long allocs = 0;
    long faults = 0;
    heap_faulthook hook = nullptr;
};
faultstate fault;

// Counts one allocation; true when it is to fail by injection.
bool injected()
{
    fault.allocs++;
    if (fault.failat <= 0) return false;
    if (fault.allocs != fault.failat && !(fault.persist && fault.allocs > fault.failat))
        return false;
    fault.faults++;
    if (fault.hook) fault.hook();
    return true;
}

} // namespace

heapstate zheap;

void heap_init()
{
    if (zheap.ready) return;
    zheap.ready = true;
    zheap.budget = defaultbudget;
    const char *v = getenv("ZORVHEAP");
    if (v && *v) env_parsebytes(v, &zheap.budget); // a value that cannot be read stops start-up
}

void *zmalloc(size_t n)
{
    heap_init();
    if (injected()) return nullptr;
    if (n > zheap.budget || zheap.inuse > zheap.budget - n) return nullptr;
    // A block of no bytes still gets one, so its pointer stays inside the
    // host's block (a leak checker would take one past its end as lost).
    unsigned char *p = hostblock(n);
    if (!p) return nullptr;
    memcpy(p, &n, sizeof n);
    zheap.inuse += n;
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
    zheap.inuse -= n;
    dropblock(b, n);
}

char *zstrdup(const char *s)
{
    size_t n = strlen(s) + 1;
    auto *p = static_cast<char *>(zmalloc(n));
    if (p) memcpy(p, s, n);
    return p;
}

void heap_setbudget(size_t bytes)
{
    heap_init();
    zheap.budget = bytes;
}

size_t heap_inuse()
{
    return zheap.inuse;
}

void heap_failat(long n, bool persist)
{
    fault.failat = n > 0 ? n : 0;
    fault.persist = persist;
    fault.allocs = 0;
    fault.faults = 0;
}

long heap_allocs()
{
    return fault.allocs;
}

long heap_faults()
{
    return fault.faults;
}

void heap_setfaulthook(heap_faulthook hook)
{
    fault.hook = hook;
}
