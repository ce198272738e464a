// Finding and loading the databases of the collection.
#include "cli/collection.h"

#include <cstring>
#include <string>

#include "catalog/database.h"
#include "catalog/filename.h"
#include "cli/setup.h"
#include "config/config.h"
#include "platform/dos/dosfile.h"
#include "platform/sys/env.h"
#include "platform/sys/heap.h"
#include "platform/sys/hostio.h"

namespace
{

bool isdirname(const std::string &n)
{
    if (n.size() < 4) return false;
    std::string e = n.substr(n.size() - 4);
    for (char &c : e)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return e == ".DIR";
}

// The bytes of the database being read: one buffer, kept for the next.
struct readbuffer {
    unsigned char *bytes = nullptr;
    size_t room = 0;
};
readbuffer rb;

// The file's bytes (as many as the reader can take) into the read buffer,
// with one read. False when its size cannot be had or there is no memory:
// the stream is then read as a stream.
bool slurp(FILE *fp, size_t most, size_t *n)
{
    if (fseek(fp, 0, SEEK_END) != 0) return false;
    long size = ftell(fp);
    if (size < 0 || fseek(fp, 0, SEEK_SET) != 0) return false;
    size_t want = static_cast<size_t>(size) < most ? static_cast<size_t>(size) : most;
    if (want > rb.room) {
        auto *grown = static_cast<unsigned char *>(zmalloc(want));
        if (!grown) return false;
        zfree(rb.bytes);
        rb.bytes = grown;
        rb.room = want;
    }
    *n = want ? fread(rb.bytes, 1, want, fp) : 0;
    return true;
}

// The tables of a database let go, kept for the next one to be read into
// (a run over the collection one database at a time allocates them once).
struct sparetables {
    catalogue c;
    uint16_t room[3] = {};
    bool kept = false;
};
sparetables spare;

// Tables with room for the counts: the spare ones when they are big enough,
// else new ones. Returns 0, or 1 when there was no memory.
int tablesfor(uint16_t files, uint16_t subs, uint16_t disks, uint16_t *room3)
{
    if (spare.kept && spare.room[0] >= files && spare.room[1] >= subs && spare.room[2] >= disks) {
        cat = spare.c;
        cat.nv = cat.nf = cat.ns = 0;
        for (int k = 0; k < 3; k++)
            room3[k] = spare.room[k];
        spare.kept = false;
        return 0;
    }
    if (catalloc(files, subs, disks) != 0) return 1;
    freecat();
    room3[0] = files;
    room3[1] = subs;
    room3[2] = disks;
    return 0;
}

} // namespace

// The counts at the head of a database's first n bytes, when it has them.
bool dbpeekcounts(const unsigned char *head, size_t n, uint16_t *nv, uint16_t *ns, uint16_t *nf)
{
    if (n > 32) n = 32;
    if (n < 16 || memcmp(head, "ZORVELIN\n", 9) != 0) return false;
    const unsigned char *v = static_cast<const unsigned char *>(memchr(head + 9, '\n', n - 9));
    if (!v || v + 7 > head + n) return false;
    v++;
    *nv = static_cast<uint16_t>(v[0] | v[1] << 8);
    *ns = static_cast<uint16_t>(v[2] | v[3] << 8);
    *nf = static_cast<uint16_t>(v[4] | v[5] << 8);
    return true;
}

// The most bytes the reader can take from a database within the limits: the
// head, then each record at its longest (a text line is at most 255 bytes
// and its line feed).
size_t dbmostbytes(const catalogue &limits)
{
    return 32 + size_t(limits.maxdisks) * 26 + size_t(limits.maxsubdirs) * (2 + 256) +
           size_t(limits.maxfiles) * (25 + 2 * (1 + 256));
}

// Room for count records, or the configured limit when the file holds more
// (then the reader refuses it, as G does).
uint16_t dbroom(uint16_t count, uint16_t limit)
{
    uint16_t r = count <= limit ? count : limit;
    return r ? r : 1;
}

// With one database the listings' titles name it, as after G.
static int named(clictx &ctx)
{
    if (ctx.dbs.size() == 1) {
        zfree(cat.dbname);
        cat.dbname = zstrdup(ctx.dbs[0].path.c_str());
        cat.dbknown = cat.dbname != nullptr;
    }
    return 0;
}

int finddbs(clictx &ctx)
{
    ctx.dbs.clear();
    if (ctx.dbargs.empty()) {
        char *name = mkname(nullptr, dos_getenv("ZORVDIR"), dbdefault, 0, 0);
        if (!name) return 2;
        dbentry e;
        e.name = e.path = name;
        e.dosname = true;
        zfree(name);
        ctx.dbs.push_back(std::move(e));
        return named(ctx);
    }
    for (const std::string &a : ctx.dbargs) {
        if (!host_isdir(a.c_str())) {
            dbentry e;
            e.name = e.path = a;
            ctx.dbs.push_back(std::move(e));
            continue;
        }
        std::vector<std::string> names;
        if (!host_listdir(a.c_str(), &names)) {
            climsg("%s: cannot read the folder", a.c_str());
            return 2;
        }
        std::string dir = a == "." ? "" : a.back() == '/' ? a : a + "/";
        for (const std::string &n : names) {
            std::string p = dir + n;
            if (!isdirname(n) || host_isdir(p.c_str())) continue;
            dbentry e;
            e.name = e.path = p;
            ctx.dbs.push_back(std::move(e));
        }
    }
    if (ctx.dbs.empty()) {
        climsg("no database (*.DIR) in the folders given");
        return 2;
    }
    return named(ctx);
}

FILE *opendb(const dbentry &e)
{
    int err = 0;
    return e.dosname ? dos_fopen(e.path.c_str(), "rb", &err) : host_fopenread(e.path.c_str(), &err);
}

int loaddb(clictx &ctx, size_t k)
{
    dbentry &e = ctx.dbs[k];
    FILE *fp = opendb(e);
    if (!fp) {
        // G's message for a file that cannot be opened.
        climsg("File %s not found", e.name.c_str());
        return 2;
    }
    uint16_t nv = 0, ns = 1, nf = 0;
    size_t n = 0;
    bool whole = slurp(fp, dbmostbytes(cat), &n);
    if (whole) {
        dbpeekcounts(rb.bytes, n, &nv, &ns, &nf);
    } else {
        unsigned char head[32];
        size_t got = fread(head, 1, sizeof head, fp);
        fseek(fp, 0, SEEK_SET);
        dbpeekcounts(head, got, &nv, &ns, &nf);
    }
    catalogue saved = cat;
    cat = catalogue{};
    int rc = 2;
    if (tablesfor(dbroom(nf, saved.maxfiles), dbroom(ns, saved.maxsubdirs),
                  dbroom(nv, saved.maxdisks), e.room) != 0) {
        climsg("%s: out of memory", e.name.c_str());
    } else {
        // The limits are the configured ones, whatever room was made.
        cat.maxfiles = saved.maxfiles;
        cat.maxsubdirs = saved.maxsubdirs;
        cat.maxdisks = saved.maxdisks;
        int read = whole ? readdbbytes(rb.bytes, n, e.name.c_str()) : readdb(fp, e.name.c_str());
        if (read == 0) {
            rc = 0;
            e.c = cat;
            e.loaded = true;
        } else {
            catrelease();
        }
    }
    fclose(fp);
    cat = saved;
    return rc;
}

void freedb(clictx &ctx, size_t k)
{
    dbentry &e = ctx.dbs[k];
    if (!e.loaded) return;
    if (e.inslot) {
        e.c = catalogue{};
        e.loaded = e.inslot = false;
        return;
    }
    catalogue saved = cat;
    cat = e.c;
    if (!spare.kept) {
        // Its texts go; its tables wait for the next database.
        freecat();
        spare.c = cat;
        for (int j = 0; j < 3; j++)
            spare.room[j] = e.room[j];
        spare.kept = true;
    } else {
        catrelease();
    }
    cat = saved;
    e.c = catalogue{};
    e.loaded = false;
}

void freespare()
{
    zfree(rb.bytes);
    rb = readbuffer{};
    if (!spare.kept) return;
    catalogue saved = cat;
    cat = spare.c;
    catrelease();
    cat = saved;
    spare.kept = false;
}

void usedb(const clictx &ctx, size_t k)
{
    const catalogue &c = ctx.dbs[k].c;
    char *keepname = cat.dbname;
    uint16_t mf = cat.maxfiles, ms = cat.maxsubdirs, md = cat.maxdisks;
    cat = c;
    cat.maxfiles = mf;
    cat.maxsubdirs = ms;
    cat.maxdisks = md;
    cat.dbname = keepname;
    cat.dbknown = ctx.dbs.size() == 1 && keepname != nullptr;
}

void usenone()
{
    char *keepname = cat.dbname;
    uint16_t mf = cat.maxfiles, ms = cat.maxsubdirs, md = cat.maxdisks;
    int known = cat.dbknown;
    cat = catalogue{};
    cat.maxfiles = mf;
    cat.maxsubdirs = ms;
    cat.maxdisks = md;
    cat.dbname = keepname;
    cat.dbknown = known;
}
