// The reader of the archives other than .ARC: the platform lists the member
// headers, and each member is entered as a file record linked to its archive.
#include "index/pkread.h"
#include "index/arcmember.h"
#include "index/scan.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "catalog/catalog.h"
#include "console/input.h"
#include "console/msgbuf.h"
#include "console/names.h"
#include "console/screen.h"
#include "platform/dos/dosfile.h"

namespace
{

struct reading {
    uint16_t arcidx; // the archive's own record
    int stopped;     // 1 once a full table or low memory ended the list
};

// Appends the member's record; a nonzero result stops the list.
int addmember(const arcentry &e, void *ctx)
{
    reading &rd = *static_cast<reading *>(ctx);
    rd.stopped = takemember(e.name, e.date, e.time, e.size, rd.arcidx);
    return rd.stopped;
}

} // namespace

int pkread(const char *spec, const char *name, arckind kind)
{
    reading rd{static_cast<uint16_t>(cat.nf - 1), 0};
    char path[msgbufsize];
    FILE *fp = arcopen(spec, name, path, sizeof path);
    if (!fp) return 1;
    // Room for every record up to the one that reaches the table's limit.
    auto most = static_cast<unsigned>(cat.maxfiles - cat.nf);
    arcstatus st = arclist(fp, kind, most, addmember, &rd);
    fclose(fp);
    if (rd.stopped) return 1;
    if (st == al_bad) arcline("Bad header in ", path, "");
    if (st == al_nolib) arcline("Unable to open ", path, "");
    if (st == al_foreign) {
        char tail[24];
        snprintf(tail, sizeof tail, " is not a .%s file", cat.filetab[rd.arcidx].ext);
        arcline("", path, tail);
    }
    return 0;
}
