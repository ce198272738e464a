// The database file: the whole catalogue in one binary file, loaded by G and
// at start-up, saved by W (keeping the previous file as .BAK when configured).
//
// Layout (numbers little-endian; strings end with a line feed):
//   "ZORVELIN\n", the version "3.37\n", nv, ns, nf (words),
//   nv disk records of 26 bytes:
//     OFFSET SIZE DESCRIPTION
//          0   11 name, blank-padded, no terminator
//         11    4 total bytes
//         15    4 free bytes
//         19    2 files
//         21    2 subdirectories
//         23    2 date indexed, DOS packed
//         25    1 bootable 'Y', 'N' or '?'
//   ns subdirectory records: owner word, then the path as a line ("Root" first),
//   nf file records:
//     OFFSET SIZE DESCRIPTION
//          0    9 name, NUL-terminated
//          9    4 extension, NUL-terminated
//         13    2 DOS date
//         15    2 DOS time
//         17    4 size
//         21    2 disk index, bit 15 set for an .ARC member
//         23    2 subdirectory index, or the file index of the member's .ARC file
//         25    1 'C' and the comment as a line, or a blank
//        ...    1 'C' and the category as a line, or a blank (not in version 1.x files)
#pragma once
#include <cstddef>
#include <cstdio>

constexpr const char *dbdefault = "ZORVELIN.DIR";

// The G command (and the start-up load): asks for the name unless cat.dbarg,
// reads the file into the catalogue. See readdb for what a failure leaves.
void getzor();

// The W command: asks for the name, keeps a .BAK file when cat.makebak, and
// writes the catalogue beside the old file before putting it in its place.
void savezor();

// The file operations of a save: the drive map's DOS names (W), or the
// host's own paths. Each returns 0 or a DOS error but exists (1 or 0).
struct savefiles {
    int (*exists)(const char *name);
    int (*unlink)(const char *name);
    int (*backup)(const char *name, const char *bak, bool *copied);
    int (*rename)(const char *from, const char *to);
    FILE *(*createtemp)(const char *name, int *err);
    int (*commit)(FILE *fp, const char *name);
    int (*ready)(const char *name); // 0 when the medium is ready; may be null
    bool ask;                       // without .BAK files, ask before overwriting (else overwrite)
};

// The DOS files of the drive map, with W's overwrite question.
extern const savefiles dosfiles;

// W's save under name: the old database kept as bak when cat.makebak (the
// old bak erased first), else overwritten (after the question when io.ask);
// the catalogue written beside it and put in its place only when every write
// succeeded, the old database put back when not. Messages as W shows them.
// Returns 0 when saved (then dirty is cleared), else 1.
int savecat(const char *name, const char *bak, const savefiles &io);

// Reads an open database stream into the (emptied) catalogue, talking to the
// user about every failure. Returns 0 when the whole file was read; otherwise
// 1, and the catalogue is empty (root entry only). The stream is not closed.
// name is only used in messages.
int readdb(FILE *fp, const char *name);

// readdb over the n bytes of a whole database file already in memory (a
// front that reads many databases takes each with one read).
int readdbbytes(const void *bytes, size_t n, const char *name);

// Room for the texts of a catalogue read in one piece: each text is taken
// from [at, end) with its NUL (a database's texts, terminators included,
// never take more bytes than the file).
struct textarena {
    char *at = nullptr;
    char *end = nullptr;
};

struct catalogue;

// Reads the n bytes of a whole database file into catalogue c (its tables
// allocated, its limits set, its counts 0), every text in the arena, with
// nothing said and no other catalogue touched, so that several databases
// can be read at once. Returns 0 when the whole file was read; otherwise 1
// with no records in c (readdbbytes on the same bytes says why).
int readdbquiet(catalogue &c, const void *bytes, size_t n, textarena *texts);

// Writes the catalogue to the stream in the layout above. Returns 0, or 1
// when a write failed (nothing is said).
int writedb(FILE *fp);
