// The .ARC reader: the members of an archive found by the directory scan
// become file records right after the archive's own record.
#pragma once

// Reads the member headers of the archive name in the directory of spec (a
// path followed by "*.*"); the archive's record is the last one made
// (cat.nf - 1). Returns 0 to let the directory's scan go on, 1 to end it
// (the archive could not be opened, a table is full, the heap is low).
int arcread(const char *spec, const char *name);
