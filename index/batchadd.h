// The add-disks command without its dialogue: one disk read from a drive
// and entered under its label or a given name, for callers that have nobody
// to ask (the command line). The scan, the records, the limits and their
// messages are the menu command's own.
#pragma once
#include <cstdint>

// What to do with one disk.
struct batchdisk {
    const char *root = nullptr;    // the drive's root, "A:\"
    const char *spec = nullptr;    // its search specification, "A:\*.*"
    const char *unnamed = nullptr; // the name (upper case, at most 11 characters) of a
                                   // disk without a label, or nullptr
    bool replace = false;          // a disk of the same name is replaced, else skipped
    bool dummy = false;            // the disk record and its ID record only
};

// How it went.
enum class batchresult {
    added,       // entered as a new disk
    replaced,    // entered, the disk of the same name removed
    skipped,     // a disk of the same name is catalogued and replace was not asked
    unnamed,     // no label and no name to give it: nothing entered
    unreadable,  // the drive is not ready (the DOS error was shown)
    baddrive,    // no such drive ("Invalid indexing drive mode letter %c:" shown)
    full,        // the catalogue had no room for a disk (the limit was shown)
    notreplaced, // a limit cut the new reading: the old disk stays as it was
    failed       // entered, but the replacement failed halfway for lack of memory
};

struct batchoutcome {
    batchresult result = batchresult::failed;
    char name[12] = {}; // the volume name used (blank-padded), once known
    bool cut = false;   // a limit stopped the reading: the disk holds what fitted
    int disk = -1;      // the disk's index once entered, else -1
};

// Reads the disk in b.root and enters it. Messages of the scan and the limits
// go through hitkey; the screen's listing lines are not paused.
batchoutcome batchadd(const batchdisk &b);
