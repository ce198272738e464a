// The archive library loaded on first use (see arcapi.h).
#include "platform/arc/arcapi.h"

#include <dlfcn.h>

#ifndef ZORV_ARCHIVE_SONAME
#define ZORV_ARCHIVE_SONAME "libarchive.so.13"
#endif

namespace la
{
#define ZORV_ARCHIVE_POINTER(f) decltype(&::f) f = nullptr;
ZORV_ARCHIVE_CALLS(ZORV_ARCHIVE_POINTER)
#undef ZORV_ARCHIVE_POINTER
} // namespace la

namespace
{

bool loadall()
{
    // Never unloaded: the pointers stay good for the life of the process.
    void *lib = dlopen(ZORV_ARCHIVE_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
    bool all = true;
#define ZORV_ARCHIVE_FIND(f)                                                                       \
    la::f = reinterpret_cast<decltype(&::f)>(dlsym(lib, #f));                                      \
    all = all && la::f;
    ZORV_ARCHIVE_CALLS(ZORV_ARCHIVE_FIND)
#undef ZORV_ARCHIVE_FIND
    return all;
}

} // namespace

bool la_load()
{
    static const bool loaded = loadall();
    return loaded;
}
