// Catalogues for tests, built in this process: records appended from plain
// tables, or disk by disk the way indexing appends them (disk record, disk ID
// record, files in order, one ID record per subdirectory, members right after
// their archive); and deep snapshots of the whole catalogue, to compare two
// of them or to hand one back from a forked child.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "catalog/catalog.h"

namespace catfix
{

// One disk, subdirectory entry and file record as plain table rows.
struct vol {
    const char *name; // up to 11 characters (blank-padded in the table)
    uint32_t total, free;
    uint16_t files, subdirs, indexed;
    char bootable;
};
struct sub {
    uint16_t disk;
    const char *path;
};
struct file {
    const char *name, *ext;
    uint32_t size;
    uint16_t date, time, disk, sub;
    const char *comment, *category; // nullptr for none
};

// Append one row at cat.nv, cat.ns, cat.nf (texts copied into the heap).
diskrec &addvol(const vol &v);
void addsub(uint16_t disk, const char *path);
filerec &addfile(const file &f);

// Appends every row of the tables to the (allocated) catalogue.
void build(const std::vector<vol> &vols, const std::vector<sub> &subs,
           const std::vector<file> &files);

// Appends one disk at cat.nv; records go to the directory last entered. The
// counts are made by done(), as the add-disks command makes them.
struct disk {
    uint16_t cursub = 0;
    uint16_t lastarc = 0;
    uint16_t firstnf = 0, firstns = 0;

    explicit disk(const char *label, uint32_t total = 362496, uint32_t free = 1024);
    // A file of the current directory (an .ARC, .ZIP or .LZH file becomes the
    // archive that following members belong to).
    disk &file(const char *name, const char *ext, uint32_t size = 100, uint16_t date = 0x1021,
               const char *comment = nullptr, const char *category = nullptr);
    disk &member(const char *name, const char *ext, uint32_t size = 50, uint16_t date = 0x1021,
                 const char *comment = nullptr, const char *category = nullptr);
    // Enters subdirectory path (from the root, e.g. "\\UTIL\\ARC").
    disk &dir(const char *path, const char *comment = nullptr);
    // Counts the disk in, as the add-disks command does after the scan.
    void done(char bootable = 'N');

  private:
    filerec &rec(const char *name, const char *ext, uint16_t sub, uint32_t size = 0,
                 uint16_t date = 0, const char *comment = nullptr, const char *category = nullptr);
};

// Everything stored in the catalogue, texts by value.
struct snapshot {
    struct file {
        std::string name, ext, comment, category;
        bool hascomment, hascategory;
        uint16_t date, time, disk, sub;
        uint32_t size;
        bool operator==(const file &) const = default;
    };
    struct vol {
        std::string name;
        uint32_t total, free;
        uint16_t files, subdirs, indexed;
        char bootable;
        bool operator==(const vol &) const = default;
    };
    std::vector<vol> disks;
    std::vector<file> files;
    std::vector<std::pair<uint16_t, std::string>> subdirs;
    bool operator==(const snapshot &) const = default;
};

snapshot take();

// A snapshot as lines of fields separated by 0x1F (texts hold no such byte),
// and back.
std::string encode(const snapshot &s);
snapshot decode(const std::string &text);
// The same through a host file.
void save(const snapshot &s, const std::string &path);
snapshot load(const std::string &path);

// A fresh, empty catalogue with the given capacities (root entry only) and
// the message buffer the catalogue routines print with.
void fresh(uint16_t files = 400, uint16_t subdirs = 60, uint16_t disks = 20);

// Puts a snapshot into a fresh catalogue of this process.
void restore(const snapshot &s);

} // namespace catfix
