// The collection: the databases a subcommand was given, each read once into
// a catalogue of its own, and the records of several of them in one list.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "catalog/catalog.h"
#include "cli/context.h"

// One record of the collection: a file of one database's catalogue.
struct recref {
    const catalogue *c;
    uint16_t idx;
    uint16_t db; // index in ctx.dbs
};

// A record of the collection with a copy of its file record beside it: what
// a sort of the whole collection moves and compares, so that comparing two
// records reads the list itself rather than a hundred tables at random.
struct sortrec {
    filerec f;
    recref r;
};

// The databases the flags name: each -d FILE, every *.DIR file (any case)
// of a -d FOLDER, or without -d the one the menu program would load
// (ZORVDIR, else ZORVELIN.DIR). Returns 0, or 2 after saying what is wrong.
int finddbs(clictx &ctx);

// Reads database k into its own catalogue, sized to what the file holds
// within the configured limits, with G's checks and messages. Returns 0, or
// 2 when it cannot be read.
int loaddb(clictx &ctx, size_t k);

// Database e's file opened for reading, or nullptr.
FILE *opendb(const dbentry &e);

// The counts at the head of a database's first n bytes, when it has them.
bool dbpeekcounts(const unsigned char *head, size_t n, uint16_t *nv, uint16_t *ns, uint16_t *nf);

// The most bytes the reader can take from a database within the limits.
size_t dbmostbytes(const catalogue &limits);

// Room for count records, or the configured limit when the file holds more
// (then the reader refuses it, as G does); at least 1.
uint16_t dbroom(uint16_t count, uint16_t limit);

// Releases database k's catalogue (its tables are kept for the next
// database to be read, until freespare).
void freedb(clictx &ctx, size_t k);
void freespare();

// Makes database k's catalogue the one the report code reads (cat); its
// name is the listing title when it is the only database.
void usedb(const clictx &ctx, size_t k);

// cat back to no catalogue (the collection keeps its own).
void usenone();
