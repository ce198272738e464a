// What the archive readers share: opening the archive they read, their
// message lines, and the record each member becomes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

// Opens the archive name in the directory of spec (a path followed by
// "*.*", which the name replaces), its path into path (n bytes): the
// stream, or nullptr after "Unable to open " and the path.
FILE *arcopen(const char *spec, const char *name, char *path, size_t n);

// One message line: before, the archive's path, after.
void arcline(const char *before, const char *path, const char *after);

// Appends a member's record (name NAME.EXT, DOS date and time, uncompressed
// size) linked to the archive's record arcidx. Returns 1 when the table is
// full or the heap is low (the message is shown), else 0.
int takemember(const char *name, uint16_t date, uint16_t time, uint32_t size, uint16_t arcidx);
