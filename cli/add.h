// zorv add: disks indexed without a question into one database, as A
// indexes them. The per-disk step after a disk is taken is open to other
// work on the same disk (checksums of its files, say).
#pragma once
#include <string>
#include <vector>

struct clictx;

// One source of the run, as given, and the drive it is read from.
struct addsource {
    std::string given;   // the command-line word
    std::string unnamed; // the name (CP437) a disk without a label takes, or ""
    int drive = -1;      // 0-based
    char root[4] = {};   // "X:\"
    char spec[7] = {};   // "X:\*.*"
};

// Work done on each disk right after it was taken into the catalogue (cat):
// disk is its index there, src the drive it is still in. A nonzero result
// makes the run end with status 2 (the disk stays entered).
using adddiskstep = int (*)(clictx &ctx, const addsource &src, int disk);

// The steps run after every disk taken, in order (empty by default).
extern std::vector<adddiskstep> adddisksteps;

// The name a disk without a label takes from its source's file name: the
// last path component without its extension (and without the image's
// extension before a .gz), as the label dialogue takes a typed name:
// upper-cased, cut to 11 characters (CP437; a character it has no place
// for becomes '_').
std::string namefromsource(const std::string &path);
