// The process environment.
#include "platform/env.h"

#include <cstdlib>

const char *dos_getenv(const char *name)
{
    return getenv(name);
}
