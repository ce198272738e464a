// Every record of the program back to its start values, quietly.
#include "tests/support/reset.h"

#include <cstdlib>

#include "catalog/catalog.h"
#include "config/config.h"
#include "console/conmode.h"
#include "console/input.h"
#include "console/msgbuf.h"
#include "console/onbreak.h"
#include "console/screen.h"
#include "console/sysinfo.h"
#include "index/scan.h"
#include "platform/term/headless.h"
#include "platform/sys/heap.h"
#include "tests/support/resetreport.h"

namespace support
{

namespace
{

// Frees the heap blocks the global records own, then assigns each record a value-initialised copy
// of its type. Freeing has to come first, since the assignment overwrites the only pointers used
// to reach the blocks. resetall runs the catalogue, report, message and scan parts, then
// resetconsole, and sets the heap budget last.
constexpr size_t defaultbudget = 16u << 20;

// The catalogue's texts and tables, without freecat's messages.
void releasecat()
{
    // The texts go before the tables that hold their pointers.
    if (cat.subpath)
        for (unsigned j = 0; j < cat.ns; j++)
            zfree(cat.subpath[j]);
    if (cat.filetab)
        for (unsigned i = 0; i < cat.nf; i++) {
            zfree(cat.filetab[i].comment);
            zfree(cat.filetab[i].category);
        }
    zfree(cat.disktab);
    zfree(cat.filetab);
    zfree(cat.subdisk);
    zfree(cat.subpath);
    zfree(cat.sellist);
    zfree(cat.dbname);
    cat = catalogue{};
}

void releasecfg()
{
    freelist(cfg.exceptions);
    zfree(cfg.cfgname);
    cfg = config{};
    datefields = datevals{};
    // Runs after cfg is cleared, so the order follows the start date style.
    setdateorder();
}

size_t budget()
{
    const char *v = getenv("ZORVHEAP");
    char *end = nullptr;
    unsigned long long n = v ? strtoull(v, &end, 10) : 0;
    // The whole value must be a number: "4096" is taken, "64k" or an unset variable gives the
    // default.
    return v && end != v && *end == '\0' ? static_cast<size_t>(n) : defaultbudget;
}

} // namespace

void resetconsole()
{
    releasecfg();
    conset = conmode{};
    scr = screenstate{};
    sys = sysinfo{};
    cbrk.aborted = 0;
    escaped = 0;
    hl_resetpc();
}

size_t resetall()
{
    releasecat();
    resetreport();
    msgrelease();
    scan = scanstate{};
    resetconsole();
    heap_setbudget(budget());
    return heap_inuse();
}

} // namespace support
