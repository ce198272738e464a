// The budgeted heap: every allocation the system makes is charged to one budget
// (ZORVHEAP bytes, default 16 MiB), so out-of-memory paths can be reached.
#pragma once
#include <cstddef>
#include <cstdint>

void *zmalloc(size_t n);              // nullptr when the budget would be exceeded
void *zcalloc(size_t n, size_t size); // zero-filled; nullptr on overflow or over budget
void zfree(void *p);                  // nullptr is allowed
char *zstrdup(const char *s);         // copy in the budgeted heap, or nullptr
int32_t coreleft();                   // bytes still available (budget minus use), 32-bit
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
