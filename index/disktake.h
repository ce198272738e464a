// Entering one disk into the catalogue, the part of the add-disks command that
// asks nothing: the room check, the disk record and its ID record, the scan,
// the counts, the replacement of a disk of the same name, the memory warning.
// The menu's dialogue and the command line's batch both run it.
#pragma once
#include <cstdint>

#include "platform/dos/dosdisk.h"

// Returns 1 after "Reached limit of %d files" or "Reached limit of %d disks"
// when the catalogue has no room for another disk, else 0.
int catfull();

// What takedisk did with the disk.
enum class taken {
    entered,     // the disk is in the catalogue (disk nv-1, after any replacement)
    notreplaced, // a limit cut the new reading short: the old disk stays as it was
    stopped      // entered, but its replacement failed for lack of memory
};

// Enters the disk in the drive of root ("A:\") as disk nv called name (11
// characters, blank-padded), with f the drive's free-space figures: with
// dummy only the disk record and its ID record, else its whole tree. When
// old is a disk's index (not -1), that disk is replaced: its comments and
// categories go over to the new reading and it is removed.
taken takedisk(const char *root, const char *name, const dosfree &f, int old, int dummy);

// "Warning, only %lu bytes of core left" as a notice when the heap runs low.
void corewarning();
