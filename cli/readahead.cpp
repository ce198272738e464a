// Reading the databases ahead on the workers, a slot for each, and handing
// them to the run in database order.
#include "cli/readahead.h"

#include <cstring>
#include <string>

#include "catalog/database.h"
#include "cli/collection.h"
#include "console/msgbuf.h"
#include "platform/sys/heap.h"
#include "platform/sys/hostio.h"
#include "platform/sys/workers.h"
#include "report/entry.h"
#include "report/lines.h"
#include "report/select.h"

namespace
{

// Room for n bytes (the old room let go when it is too small). A quarter
// more is taken, so that the next databases, of about the same size, fit
// in the pages already there.
bool grow(slotroom &r, size_t n)
{
    if (n <= r.room) return true;
    zfree(r.p);
    size_t more = n + n / 4;
    r.p = zmalloc(more);
    r.room = r.p ? more : 0;
    return r.p != nullptr;
}

void letgo(slotroom &r)
{
    zfree(r.p);
    r = slotroom{};
}

// The slot's room for database path: its bytes, its texts and tables for
// the counts of its head, within the limits. False when the file or its
// head cannot be read or there is no memory (it is then read the ordinary
// way).
bool makeroom(readslot &s, const std::string &path, const catalogue &limits)
{
    size_t size = 0, n = 0;
    if (!host_filesize(path.c_str(), &size)) return false;
    size_t most = dbmostbytes(limits);
    s.size = size < most ? size : most;
    unsigned char head[32];
    auto inhead = [](void *arg, size_t) -> void * { return arg; };
    if (!host_readfile(path.c_str(), sizeof head, inhead, head, &n)) return false;
    uint16_t nv = 0, ns = 1, nf = 0;
    dbpeekcounts(head, n, &nv, &ns, &nf);
    size_t files = dbroom(nf, limits.maxfiles), subs = dbroom(ns, limits.maxsubdirs),
           disks = dbroom(nv, limits.maxdisks);
    if (!grow(s.files, files * sizeof(filerec)) || !grow(s.sellist, files * sizeof(uint16_t)) ||
        !grow(s.subpath, subs * sizeof(char *)) || !grow(s.subdisk, subs * sizeof(uint16_t)) ||
        !grow(s.disks, disks * sizeof(diskrec)) || !grow(s.bytes, s.size + 1) ||
        !grow(s.texts, s.size + 1))
        return false;
    // Room for lines of about three times the file's bytes: past it the run
    // builds the rest itself.
    if (s.build && (!grow(s.lines, 3 * s.size + msgbufsize) ||
                    !grow(s.lineat, (files + 1) * sizeof(uint32_t))))
        s.build = false;
    s.c = catalogue{};
    s.c.filetab = static_cast<filerec *>(s.files.p);
    s.c.sellist = static_cast<uint16_t *>(s.sellist.p);
    s.c.subpath = static_cast<char **>(s.subpath.p);
    s.c.subdisk = static_cast<uint16_t *>(s.subdisk.p);
    s.c.disktab = static_cast<diskrec *>(s.disks.p);
    s.c.maxfiles = limits.maxfiles;
    s.c.maxsubdirs = limits.maxsubdirs;
    s.c.maxdisks = limits.maxdisks;
    return true;
}

// The lines of the selection, as long as there is room for them.
void buildlines(readslot &s)
{
    static const liststate first; // no line before: no duplicate mark
    auto *text = static_cast<char *>(s.lines.p);
    auto *at = static_cast<uint32_t *>(s.lineat.p);
    size_t used = 0;
    char line[msgbufsize];
    at[0] = 0;
    for (uint16_t j = 0; j < s.c.nsel; j++) {
        if (s.whole) {
            // The whole entry, as long as it fits in the room left.
            int n = entryfile(s.c, s.c.sellist[j], text + used, s.lines.room - used);
            if (n < 0) return;
            used += static_cast<size_t>(n);
            at[j + 1] = static_cast<uint32_t>(used);
            s.built = static_cast<uint16_t>(j + 1);
            continue;
        }
        if (s.lines.room - used < msgbufsize) return;
        auto n = static_cast<size_t>(buildlinein(s.c, s.c.sellist[j], line, first));
        memcpy(text + used, line, n);
        used += n;
        at[j + 1] = static_cast<uint32_t>(used);
        s.built = static_cast<uint16_t>(j + 1);
    }
}

// The worker's part: read, then select. It writes only the slot's room and
// record, and reads the selection and settings; it allocates nothing.
void readjob(readslot &s, const std::string &path)
{
    size_t n = 0;
    auto intoroom = [](void *arg, size_t) -> void * { return arg; };
    bool ok = host_readfile(path.c_str(), s.size, intoroom, s.bytes.p, &n);
    if (ok) {
        auto *t = static_cast<char *>(s.texts.p);
        textarena a{t, t + n + 1};
        ok = readdbquiet(s.c, s.bytes.p, n, &a) == 0;
    }
    if (ok) selectfilesin(s.c);
    s.built = 0;
    if (ok && s.build) buildlines(s);
    s.read = ok;
}

// Starts database k in slot s.
void start(clictx &ctx, dbreader &rd, size_t k, size_t slot)
{
    readslot &s = rd.slots[slot];
    rd.slotof[k] = static_cast<int>(slot);
    s.db = k;
    s.busy = true;
    s.read = false;
    s.ended = false;
    s.build = rd.build;
    s.whole = rd.whole;
    const dbentry &e = ctx.dbs[k];
    if (e.dosname || !makeroom(s, e.path, cat)) {
        s.ended = true;
        return;
    }
    readslot *sp = &s;
    const std::string *path = &e.path;
    workers_runflag([sp, path] { readjob(*sp, *path); }, &s.ended);
}

// Starts the next databases in the free slots.
void fill(clictx &ctx, dbreader &rd)
{
    for (size_t j = 0; j < rd.slots.size() && rd.next < ctx.dbs.size(); j++)
        if (!rd.slots[j].busy) start(ctx, rd, rd.next++, j);
}

} // namespace

void readerstart(clictx &ctx, dbreader &rd, bool keep, bool build, bool whole)
{
    rd.keep = keep;
    rd.build = build || whole;
    rd.whole = whole;
    rd.next = 0;
    rd.slotof.assign(ctx.dbs.size(), -1);
    // Without keeping, a database for each worker, one being listed and
    // one more started as it is let go.
    size_t w = static_cast<size_t>(workers_count());
    rd.slots.resize(keep ? ctx.dbs.size() : w + 2);
    fill(ctx, rd);
}

int readertake(clictx &ctx, dbreader &rd, size_t k, builtlines *lines)
{
    if (lines) *lines = builtlines{};
    dbentry &e = ctx.dbs[k];
    int slot = rd.slotof[k];
    if (slot >= 0) {
        readslot &s = rd.slots[static_cast<size_t>(slot)];
        workers_waitfor(&s.ended);
        if (s.read) {
            e.c = s.c;
            e.loaded = e.inslot = true;
            if (lines && s.build)
                *lines = builtlines{static_cast<const char *>(s.lines.p),
                                    static_cast<const uint32_t *>(s.lineat.p), s.built, s.whole};
            return 0;
        }
        rd.slotof[k] = -1; // the slot is free again
        s.busy = false;
    }
    // Read the ordinary way: its messages, or a database read after all.
    if (loaddb(ctx, k)) return 2;
    catalogue &c = e.c;
    selectfilesin(c);
    return 0;
}

void readerdone(clictx &ctx, dbreader &rd, size_t k)
{
    if (rd.keep) return;
    freedb(ctx, k);
    if (rd.slotof[k] >= 0) {
        rd.slots[static_cast<size_t>(rd.slotof[k])].busy = false;
        rd.slotof[k] = -1;
    }
    fill(ctx, rd);
}

void readerend(clictx &ctx, dbreader &rd)
{
    for (readslot &s : rd.slots)
        if (s.busy) workers_waitfor(&s.ended);
    for (size_t k = 0; k < ctx.dbs.size() && k < rd.slotof.size(); k++)
        if (rd.slotof[k] >= 0 && ctx.dbs[k].inslot) freedb(ctx, k);
    for (readslot &s : rd.slots)
        for (slotroom *r : {&s.files, &s.sellist, &s.subpath, &s.subdisk, &s.disks, &s.bytes,
                            &s.texts, &s.lines, &s.lineat})
            letgo(*r);
    rd.slots.clear();
    rd.slotof.clear();
}
