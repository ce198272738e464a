// Opening an archive, the message lines and the member records that the .ARC
// reader and the readers of the other archive kinds share.
#include "index/arcmember.h"
#include "index/scan.h"

#include <cstdio>
#include <cstring>

#include "catalog/catalog.h"
#include "console/names.h"
#include "console/screen.h"
#include "platform/dos/dosfile.h"

namespace
{

void arcpath(const char *spec, const char *name, char *out, size_t n)
{
    size_t dirlen = strlen(spec);
    dirlen = dirlen >= 3 ? dirlen - 3 : 0;
    snprintf(out, n, "%.*s%s", static_cast<int>(dirlen), spec, name);
}

} // namespace

FILE *arcopen(const char *spec, const char *name, char *path, size_t n)
{
    arcpath(spec, name, path, n);
    FILE *fp = dos_fopen(path, "rb");
    if (!fp) arcline("Unable to open ", path, "");
    return fp;
}

void arcline(const char *before, const char *path, const char *after)
{
    putmsg(before, 1);
    putmsg(path, 1);
    putline(after, 1);
}

int takemember(const char *name, uint16_t date, uint16_t time, uint32_t size, uint16_t arcidx)
{
    filerec &r = cat.filetab[cat.nf];
    r = filerec{};
    splitname(name, r.name, r.ext);
    r.date = date;
    r.time = time;
    r.size = size;
    r.disk = static_cast<uint16_t>(cat.nv | arcmember);
    r.sub = arcidx;
    return takefile() || corelow();
}
