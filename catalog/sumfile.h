// The checksum file beside a database: the sums of the files and images of
// its disks, keyed by what identifies each record, so that a database changed
// by the menu program (a disk removed, replaced or renamed) never shows a
// wrong sum: a record without a matching entry has no sum.
//
// Layout: text, one entry a line ending in a line feed, fields separated by
// tabs; a tab, carriage return, line feed or % inside a field is written as
// %09, %0D, %0A or %25; names are code page 437 bytes as the database holds
// them, the image path is the host's (UTF-8).
//   ZORVSUMS<TAB>1                          the first line: the name and version
//   D  name total free files subdirs indexed image scrc smd5 ssha1 dcrc dmd5 dsha1
//      a disk: its 11-character name (blank-padded) and the rest of its
//      record (decimal), so a replaced disk's entry no longer matches; the
//      image file as summed; the sums of the stored file and of the sector
//      bytes (lower-case hex; '-' for a folder, which has no image)
//   F  disk path name ext size date time crc sha1
//      a file: its disk's name, its subdirectory path as the database holds
//      it ("Root" for the root; for an archive member, its archive's path, a
//      backslash and the archive's NAME.EXT), name, extension, size, DOS date
//      and time (decimal); CRC-32 and SHA-1 of its bytes (hex; the SHA-1 is
//      '-' for a member whose archive stores only a CRC-32)
// Lines of another kind are left out when read, so later versions may add some.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "catalog/catalog.h"
#include "platform/sys/hash.h"

struct disksum {
    char name[12] = {}; // blank-padded, as diskrec
    uint32_t total = 0, free = 0;
    uint16_t files = 0, subdirs = 0, indexed = 0;
    std::string image; // the stored file summed, "" for a folder
    bool hasimage = false;
    sums stored, sectors;
};

struct filesum {
    std::string key; // filekey of the record
    sums s;
};

struct sumtable {
    std::vector<disksum> disks;
    std::vector<filesum> files;
    std::unordered_map<std::string, size_t> byfile; // key -> index in files
};

// What of a table belongs to the records of one catalogue.
struct sumview {
    std::vector<int32_t> file; // per file record: index in table.files, -1 none
    std::vector<int32_t> disk; // per disk: index in table.disks, -1 none
};

// The checksum file of a database: its name with the extension .SUM (.sum
// when the database's extension is in lower case).
std::string sumfilename(const std::string &db);

// The identity of file record idx as one text (the F line's first seven fields).
std::string filekey(const catalogue &c, uint16_t idx);

// A disk name as the entries hold it: blank-padded to 11 characters.
inline void padname(char out[12], const char *name)
{
    memset(out, ' ', 11);
    out[11] = '\0';
    memcpy(out, name, strnlen(name, 11));
}

// Does the entry stand for this disk record?
bool diskmatches(const disksum &s, const diskrec &d);

// Reads the file at path (a DOS name when dosname, else a host path); a file
// that does not exist is an empty table. Returns 0, 1 when it cannot be read
// (*why says what is wrong: the line of a malformed entry).
int sumload(const std::string &path, bool dosname, sumtable *t, std::string *why);

// Writes the table under a temporary name beside path and puts it in place
// only when every write succeeded. Returns 0, or a DOS error.
int sumsave(const std::string &path, bool dosname, const sumtable &t);

// Writes the table in the layout above: 0, or 1 when a write failed.
int sumwrite(FILE *fp, const sumtable &t);
// Reads a table from the stream: 0, or the number of the first malformed line.
int sumread(FILE *fp, sumtable *t);

// Links the catalogue's records to their entries.
sumview sumlink(const catalogue &c, const sumtable &t);

// Drops the entries no record of the catalogue matches.
void sumprune(const catalogue &c, sumtable *t);

// Sets the sums of a file record, or of a disk (its record's fields taken
// from the catalogue).
void setfilesum(sumtable *t, const catalogue &c, uint16_t idx, const sums &s);
void setdisksum(sumtable *t, const catalogue &c, uint16_t disk, const std::string &image,
                bool hasimage, const sums &stored, const sums &sectors);
// The same by a record's key (filekey) and by a disk entry made beforehand
// (diskentry), for a catalogue that changes between the reading and the
// taking of the sums.
void setfilesum(sumtable *t, const std::string &key, const sums &s);
disksum diskentry(const catalogue &c, uint16_t disk);
void putdisksum(sumtable *t, disksum d);
// Forgets the sums of a file record (a file that could not be read again).
void dropfilesum(sumtable *t, const catalogue &c, uint16_t idx);
