// The reader of the archives other than .ARC (ZIP, LZH ...): their members
// become file records right after the archive's own record, as .ARC ones do.
#pragma once
#include "platform/arc/arclist.h"

// Reads the member headers of the archive name, of the given kind, in the
// directory of spec (a path followed by "*.*"); the archive's record is the
// last one made (cat.nf - 1). Returns 0 to let the directory's scan go on, 1
// to end it (the archive could not be opened, a table is full, the heap is
// low).
int pkread(const char *spec, const char *name, arckind kind);
