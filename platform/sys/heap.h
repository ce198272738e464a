// The budgeted heap: every allocation the system makes is charged to one budget
// (ZORVHEAP bytes, default 16 MiB), so out-of-memory paths can be reached.
#pragma once
#include <cstddef>
#include <cstdint>

void *zmalloc(size_t n);              // nullptr when the budget would be exceeded
void *zcalloc(size_t n, size_t size); // zero-filled; nullptr on overflow or over budget
void zfree(void *p);                  // nullptr is allowed
char *zstrdup(const char *s);         // copy in the budgeted heap, or nullptr
void heap_setbudget(size_t bytes);    // for tests; also read from ZORVHEAP at start
size_t heap_inuse();

// Fault injection for tests. Every zmalloc, zcalloc and zstrdup call is one
// counted allocation (a zcalloc refused for overflow is not). heap_failat(n)
// makes the nth counted allocation from now on fail as if the budget were
// spent: once, or with persist that one and every later one. 0 disables.
// A new call starts the count again.
void heap_failat(long n, bool persist = false);
long heap_allocs(); // counted allocations since the last heap_failat
long heap_faults(); // allocations failed by injection since the last heap_failat
// Called at every injected failure, before the allocation returns nullptr.
using heap_faulthook = void (*)();
void heap_setfaulthook(heap_faulthook hook);

// The budget and what is charged to it. heap_init reads ZORVHEAP the first
// time; every allocation call makes sure it has run.
struct heapstate {
    size_t budget = 0;
    size_t inuse = 0;
    bool ready = false;
};
extern heapstate zheap;
void heap_init();

// Bytes still available (budget minus use), 32-bit. (Inline: a scan asks
// after every file it enters.)
inline int32_t coreleft()
{
    if (!zheap.ready) heap_init();
    size_t left = zheap.budget - zheap.inuse;
    return left > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(left);
}
