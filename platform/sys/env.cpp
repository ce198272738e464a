// The process environment, and the check of the values the PC reads at start.
#include "platform/sys/env.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/sys/clock.h"

namespace
{

char problem[512];

// The value of a variable that is set and not empty, else nullptr.
const char *valueof(const char *name)
{
    const char *v = getenv(name);
    return v && *v ? v : nullptr;
}

const char *complain(const char *name, const char *value, const char *expect)
{
    snprintf(problem, sizeof problem, "zorvelin: cannot read %s=%.200s: expected %s\n", name, value,
             expect);
    return problem;
}

} // namespace

const char *dos_getenv(const char *name)
{
    return getenv(name);
}

bool env_parsebytes(const char *s, size_t *n)
{
    if (!*s) return false;
    size_t v = 0;
    for (; *s; s++) {
        if (*s < '0' || *s > '9') return false;
        auto d = static_cast<size_t>(*s - '0');
        if (v > (SIZE_MAX - d) / 10) return false;
        v = v * 10 + d;
    }
    *n = v;
    return true;
}

const char *env_check()
{
    size_t bytes = 0;
    int64_t t = 0;
    if (const char *v = valueof("ZORVHEAP"); v && !env_parsebytes(v, &bytes))
        return complain("ZORVHEAP", v, "the heap size as a whole number of bytes, e.g. 16777216");
    if (const char *v = valueof("ZORVCLOCK"); v && !clock_parse(v, &t))
        return complain("ZORVCLOCK", v,
                        "a local date and time as YYYY-MM-DD HH:MM:SS, years 1980 to 2107");
    return nullptr;
}
