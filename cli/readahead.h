// The databases of the collection read and selected ahead, on the workers:
// each read into a catalogue a slot of its own holds, its selection made
// with the report code's test, while the run lists the ones before it. The
// run takes them in database order; a database that cannot be read so is
// read again the ordinary way, which says why.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "catalog/catalog.h"
#include "cli/context.h"

// Room of the budgeted heap, kept for the next database; made and let go
// by the run's thread only (a worker writes into it).
struct slotroom {
    void *p = nullptr;
    size_t room = 0;
};

// One database being read or read. Its catalogue's tables, texts and bytes
// are the slot's: the catalogue is let go with the slot, never by freecat.
// A worker reads the file by its host path into room the run's thread made
// for it from the file's size and head; a database the drive map names is
// read the ordinary way.
struct readslot {
    catalogue c;
    slotroom files, sellist, subpath, subdisk, disks, bytes, texts;
    slotroom lines, lineat; // the listing lines of the selection, and where each starts
    bool build = false;     // build them (buildlinein) beside the reading
    bool whole = false;     // build whole entries (entryfile) instead of lines
    uint16_t built = 0;     // lines built: the first of the selection (the room may end)
    size_t size = 0;        // the bytes there is room for
    size_t db = 0;          // the database it holds
    bool busy = false;      // holding (or reading) database db
    bool read = false;      // read and selected (set by the worker)
    bool ended = false;     // the worker is done with it (set by the pool)
};

struct dbreader {
    std::vector<readslot> slots;
    std::vector<int> slotof; // each database's slot, -1 none
    size_t next = 0;         // the next database to start reading
    bool keep = false;       // every database stays until readerend
    bool build = false;      // build the listing lines too
    bool whole = false;      // or the whole entries
};

// The listing lines built beside the reading, for the first n entries of a
// database's selection: line j is text[at[j]..at[j + 1]). With whole, each
// is the whole entry as a disk file without page breaks gets it, its line
// end included (empty for one an export leaves out).
struct builtlines {
    const char *text = nullptr;
    const uint32_t *at = nullptr;
    uint16_t n = 0;
    bool whole = false;
};

// Starts reading ahead: keep holds every database until readerend (a sort
// of the whole collection), else one for each worker and two more. With
// build, the workers build the listing lines of the selections too, with
// the report geometry and settings as they stand (no duplicate marks: those
// depend on the line before, which may be another database's). With
// whole, they build the whole entries (entryfile): for a report without
// page breaks, where no entry depends on the one before it.
void readerstart(clictx &ctx, dbreader &rd, bool keep, bool build = false, bool whole = false);

// Database k read, with its selection (rejectfilein) in its catalogue's
// sellist and nsel: 0 with ctx.dbs[k].c its catalogue, or 2 when it cannot
// be read (G's messages said).
int readertake(clictx &ctx, dbreader &rd, size_t k, builtlines *lines = nullptr);

// Database k listed: let go, unless kept.
void readerdone(clictx &ctx, dbreader &rd, size_t k);

// Every database let go, and the slots.
void readerend(clictx &ctx, dbreader &rd);
