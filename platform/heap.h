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
