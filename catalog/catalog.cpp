// The catalogue tables: allocation from the limits, release, and emptying.
#include "catalog/catalog.h"

#include "console/screen.h"
#include "platform/sys/heap.h"

// Holds the shared catalogue and manages its memory in two layers: the five tables, and the texts
// their entries own. catalloc builds the tables and the root entry, while freecat drops the texts
// but keeps the tables for reuse. Texts must go before tables, because they are reached through
// them.
catalogue cat;

int mkroot()
{
    char *root = zstrdup("Root");
    if (!root) return 1;
    // Overwrites the pointer without freeing it, so entry 0 must own no text by now.
    cat.subpath[0] = root;
    cat.subdisk[0] = 0;
    cat.ns = 1;
    return 0;
}

static void freetables()
{
    zfree(cat.filetab);
    zfree(cat.sellist);
    zfree(cat.subpath);
    zfree(cat.subdisk);
    zfree(cat.disktab);
    cat.filetab = nullptr;
    cat.sellist = nullptr;
    cat.subpath = nullptr;
    cat.subdisk = nullptr;
    cat.disktab = nullptr;
}

int catalloc(uint16_t maxfiles, uint16_t maxsubdirs, uint16_t maxdisks)
{
    // Allocated in this order; a failure releases what this call took.
    cat.filetab = static_cast<filerec *>(zcalloc(maxfiles, sizeof(filerec)));
    // Each step needs the one before, so disktab alone shows success, provided all five pointers
    // were null on entry.
    if (cat.filetab) cat.sellist = static_cast<uint16_t *>(zcalloc(maxfiles, sizeof(uint16_t)));
    if (cat.sellist) cat.subpath = static_cast<char **>(zcalloc(maxsubdirs, sizeof(char *)));
    if (cat.subpath) cat.subdisk = static_cast<uint16_t *>(zcalloc(maxsubdirs, sizeof(uint16_t)));
    if (cat.subdisk) cat.disktab = static_cast<diskrec *>(zcalloc(maxdisks, sizeof(diskrec)));
    // mkroot writes entry 0, so a zero maxsubdirs must stop first.
    if (!cat.disktab || maxsubdirs == 0 || mkroot() != 0) {
        freetables();
        return 1;
    }
    cat.maxfiles = maxfiles;
    cat.maxsubdirs = maxsubdirs;
    cat.maxdisks = maxdisks;
    cat.nv = cat.nf = cat.nsel = 0;
    return 0;
}

void catrelease()
{
    freecat();
    freetables();
}

void freecat()
{
    if (cat.nv > 0) {
        putmsg("Freeing previously used space, may take a while for large database...", 1);
        synccur(1);
    }
    for (unsigned j = 0; j < cat.ns; j++) {
        zfree(cat.subpath[j]);
        cat.subpath[j] = nullptr;
    }
    for (unsigned i = 0; i < cat.nf; i++) {
        // Most records have no texts: only those with one are touched.
        filerec &f = cat.filetab[i];
        if (f.comment) {
            zfree(f.comment);
            f.comment = nullptr;
        }
        if (f.category) {
            zfree(f.category);
            f.category = nullptr;
        }
    }
    cat.nf = cat.nv = cat.ns = 0;
    newline(1);
}
