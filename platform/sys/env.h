// The process environment as DOS programs see it, and the check of the values
// the emulated PC reads.
#pragma once
#include <cstddef>

// Value of an environment variable, or nullptr when it is not set.
const char *dos_getenv(const char *name);

// A whole number of bytes: decimal digits only, no sign, within size_t.
bool env_parsebytes(const char *s, size_t *n);

// Checks ZORVHEAP and ZORVCLOCK (an empty value counts as not set). nullptr
// when every value can be read, else one line naming the first variable that
// cannot and what it expects.
const char *env_check();
