// The directory scan: the recursive walk zorvfl, the one-directory scan
// FILEDIRX, and the state they share with the add-disks command.
#pragma once
#include <cstdint>

#include "catalog/catalog.h"
#include "console/onbreak.h"

// Size of each of zorvfl's two path buffers, the terminating NUL included.
constexpr int pathbufsize = 255;

// What the file pass of a directory saw of its subdirectories, so that the
// subdirectory pass right after it takes the names from there instead of
// searching the directory a second time.
constexpr int memodirs = 256;
struct dirmemo {
    bool valid = false;            // a whole search of spec, not yet taken
    int pauses = 0;                // scan.pauses when the file pass began
    uint32_t hits = 0;             // entries the search found, subdirectories or not
    int ndirs = 0;                 // subdirectory names kept
    uint32_t at[memodirs] = {};    // the place of each among the hits
    char names[memodirs][13] = {}; // cleaned as the subdirectory pass cleans them
    char spec[pathbufsize] = {};
};

struct scanstate {
    uint16_t cursub = 0;  // subdirectory index that new file records receive
    int linecount = 0;    // listing lines shown since the last "--More--"
    int curdrive = 0;     // indexing drive (0 or 1) the next disk is read from
    int pauses = 0;       // "--More--" pauses so far: a key read may have changed the disk
    bool nopause = false; // never pause at "--More--": nobody is there to answer
    dirmemo memo;         // the last file pass's subdirectories
    // Of the records the walk has taken into the catalogue since scandisk began:
    uint16_t dirids = 0;  // subdirectory ID records
    bool command = false; // a COMMAND.COM outside an archive (the disk is bootable)
};
extern scanstate scan;

// Walks the tree below path (a drive root such as "A:\" or a directory path
// ending in a backslash): the files of a directory first, then each
// subdirectory in directory order, depth first. display 0 appends file,
// subdirectory and ID records for disk cat.nv; display 1 lists the names on
// the screen and leaves the catalogue alone. Failures are reported on the
// screen; the walk keeps what it has made.
void zorvfl(const char *path, int display);

// Scans the one directory named by spec (a path and a wildcard name) with
// attribute 0 (files), 0x10 (subdirectories) or 8 (the volume label of the
// drive spec names). Files: returns a 2-byte marker whose first byte is 'F'
// when a file was found, else 0. Subdirectories: returns the names, each
// ending in a NUL, the list ending in one more NUL. Label: the 11-character
// label, or nullptr. nullptr also after an out-of-memory message. The
// caller frees the result with zfree.
char *FILEDIRX(const char *spec, int attr, int display);

// Takes the record just filled at filetab[nf] into the catalogue. When the
// table would become full, the record is withdrawn after "Reached limit of
// %d files" with a key wait, and 1 is returned. (Inline: it runs once for
// every file of a scan; tablefull is the rare rest.)
int tablefull();
inline int takefile()
{
    return ++cat.nf < cat.maxfiles ? 0 : tablefull();
}

// True for COMMAND.COM outside an archive, in any case. (Inline, the first
// letter: it is asked of every file record a scan takes.)
bool namedcommand(const filerec &r);
inline bool iscommand(const filerec &r)
{
    return (r.name[0] | 0x20) == 'c' && namedcommand(r);
}

// Returns 1 after "Almost out of memory, directory partially processed"
// (with a key wait) when less than 4096 bytes of heap are free.
int corelow();

// Counts one listing line; when the count reaches the screen rows it pauses
// at "--More--" and starts again at 1.
void countline();
