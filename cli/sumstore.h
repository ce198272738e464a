// The checksum files of the collection's databases, each read when a
// subcommand first asks for it and linked to its database's records.
#pragma once
#include <cstddef>
#include <string>

#include "catalog/sumfile.h"
#include "cli/collection.h"
#include "cli/context.h"

struct dbsums {
    bool read = false; // the file was looked at
    bool bad = false;  // it exists but cannot be read: no sums, and never written over
    std::string path;  // the checksum file's name
    sumtable table;
    sumview view; // linked to the catalogue loaded when it was read
};

// Database k's sums (k loaded): read and linked on the first call. A file
// that cannot be read is said once on standard error.
dbsums &sumsof(clictx &ctx, size_t k);

// The sums of a record, or nullptr when it has none.
const sums *filesums(clictx &ctx, const recref &r);
// The sums entry of a disk of database k, or nullptr.
const disksum *disksums(clictx &ctx, size_t k, uint16_t disk);

// Reads a hex CRC-32 or SHA-1, or a prefix of one of at least 8 digits.
// Returns false for anything else.
bool parsesumhex(const std::string &text, std::string *lowerhex);
// Does the record's CRC-32 or SHA-1 (hex) begin with the digits?
bool summatches(const sums &s, const std::string &lowerhex);
