// The output writers of the file listings: the listing lines (lines), the
// export records (csv) and JSON Lines (json). Each writes one entry at a time
// from any database of the collection.
#pragma once
#include <cstdint>
#include <string>

#include "cli/collection.h"
#include "cli/context.h"

struct listwriter {
    // Starts the report of the given kind (the menu's: 0 find, 2 print,
    // 3 backups, 4 duplicates, 5 uniques): geometry, stream, first heading.
    int (*begin)(clictx &ctx, int kind);
    // One record; returns 1 when it was written, 0 when the format leaves it
    // out (an ID record in an export), -1 when the output failed.
    int (*entry)(clictx &ctx, const recref &r);
    // Ends the report. Returns 0, or 1 when the output failed.
    int (*end)(clictx &ctx);
    // entry for a record whose listing line is already built (buildlinein,
    // n bytes), or nullptr when the format writes no listing lines.
    int (*entrybuilt)(clictx &ctx, const recref &r, const char *line, int n);
    // The first n entries of database db's selection built whole
    // (entryfile): entry j is text[at[j]..at[j + 1]), empty when the format
    // leaves it out. Returns the entries written, or -1 when the output
    // failed; nullptr when the format writes no listing lines.
    long (*entrieswhole)(clictx &ctx, size_t db, const char *text, const uint32_t *at, uint16_t n);
};

extern const listwriter linewriter, csvwriter, jsonwriter;

// The writer of ctx.format.
const listwriter &writerfor(const clictx &ctx);

// The geometry and stream of a report with or without export records,
// headings as ctx.headings says (lines) or none (exports).
void reportgeometry(clictx &ctx, bool exporting);

// Text of code page 437 as UTF-8; control bytes become the characters
// themselves (JSON escapes them), the rest as the screen shows them.
std::string utf8of(const char *cp437);
std::string utf8of(const char *cp437, size_t n);
