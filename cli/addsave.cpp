// Opening and saving the database of zorv add.
#include "cli/addsave.h"

#include <cstdio>

#include "catalog/catalog.h"
#include "catalog/database.h"
#include "catalog/filename.h"
#include "cli/collection.h"
#include "cli/context.h"
#include "cli/setup.h"
#include "console/readychk.h"
#include "platform/dos/dosdisk.h"
#include "platform/dos/dosfile.h"
#include "platform/sys/heap.h"
#include "platform/sys/hostio.h"

namespace
{

int hostready(const char *)
{
    return 0;
}

// A database on a drive of the map: checked once, never the retry question.
int dosready(const char *name)
{
    dos_diskreset();
    return readyonce(name);
}

FILE *hosttemp(const char *path, int *err)
{
    return host_fcreatetemp(path, err);
}

// The host's own files; without .BAK files the old database is overwritten
// (the safe replacement keeps it whole until the new one is complete).
const savefiles hostfiles = {host_exists, host_unlink,  host_fbackup, host_rename,
                             hosttemp,    host_fcommit, hostready,    false};

// The .BAK name of a host path: the last component's extension replaced.
std::string hostbak(const std::string &path)
{
    size_t slash = path.rfind('/');
    size_t base = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot <= base) return path + ".BAK";
    return path.substr(0, dot) + ".BAK";
}

int dosbak(const std::string &name, std::string *bak)
{
    char *b = mergename(".BAK", name.c_str());
    if (!b) return 1;
    *bak = b;
    zfree(b);
    return 0;
}

// Reads the open database into the allocated catalogue.
int readinto(FILE *fp, const addtarget &t)
{
    freecat();
    int rc = readdb(fp, t.name.c_str());
    fclose(fp);
    if (rc == 0) return 0;
    catrelease();
    return 2;
}

} // namespace

int opentarget(clictx &ctx, addtarget *t)
{
    if (ctx.dbs.size() != 1 || (!ctx.dbargs.empty() && host_isdir(ctx.dbargs[0].c_str()))) {
        climsg("add: takes one database file (-d FILE)");
        return 2;
    }
    const dbentry &e = ctx.dbs[0];
    t->name = e.path;
    t->dosname = e.dosname;
    if (t->dosname ? dosbak(t->name, &t->bak) : (t->bak = hostbak(t->name), 0)) return 2;
    if (catalloc(cat.maxfiles, cat.maxsubdirs, cat.maxdisks) != 0) {
        climsg("out of memory");
        return 2;
    }
    int err = 0;
    FILE *fp =
        t->dosname ? dos_fopen(t->name.c_str(), "rb", &err) : host_fopenread(t->name.c_str(), &err);
    t->existed = fp != nullptr;
    if (fp) return readinto(fp, *t);
    // A database that is not there yet is begun; one that is there but
    // cannot be opened is an error.
    bool absent = t->dosname ? err == 2 || err == 3 : !host_exists(t->name.c_str());
    if (absent) return 0;
    climsg("%s: cannot be read (DOS error %d)", t->name.c_str(), err);
    catrelease();
    return 2;
}

int closetarget(const addtarget &t, bool save)
{
    int rc = 0;
    if (save) {
        savefiles io = hostfiles;
        if (t.dosname) {
            // W's own files, without its questions.
            io = dosfiles;
            io.ready = dosready;
            io.ask = false;
        }
        rc = savecat(t.name.c_str(), t.bak.c_str(), io) == 0 ? 0 : 2;
    }
    catrelease();
    return rc;
}
