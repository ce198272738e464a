// The in-core catalogue: the disk, subdirectory and file tables with their
// counts and capacities, the two state flags, allocation and release.
#pragma once
#include <cstdint>

// One catalogued disk.
struct diskrec {
    char name[12];  // volume name: exactly 11 characters, blank-padded, NUL
    uint32_t total; // total bytes when indexed
    uint32_t free;  // free bytes when indexed
    uint16_t files; // file records made for the disk minus its subdirectories (ID record included)
    uint16_t subdirs; // subdirectories recorded for the disk
    uint16_t indexed; // date indexed, DOS packed
    char bootable;    // 'Y', 'N', or '?' for a dummy entry
};

constexpr uint16_t arcmember = 0x8000; // bit of filerec::disk: member of an .ARC archive

// One catalogued file, or an ID record (empty name, ext "ID").
struct filerec {
    char name[9];   // base name, up to 8 characters
    char ext[4];    // extension without the dot, up to 3 characters
    uint16_t date;  // DOS packed date
    uint16_t time;  // DOS packed time
    uint32_t size;  // bytes
    uint16_t disk;  // disk index; bit 15 (arcmember) set for an .ARC member
    uint16_t sub;   // subdirectory index, or for a member the file index of its .ARC file
    char *comment;  // owned, or nullptr
    char *category; // owned, or nullptr
};

struct catalogue {
    diskrec *disktab = nullptr;  // maxdisks entries, nv in use
    filerec *filetab = nullptr;  // maxfiles entries, nf in use
    uint16_t *subdisk = nullptr; // owning disk of each subdirectory entry
    char **subpath = nullptr;    // path of each subdirectory entry ("Root" for entry 0)
    uint16_t *sellist = nullptr; // selection list, maxfiles file indices (reports)
    uint16_t nsel = 0;           // entries in use in sellist
    uint16_t nv = 0;             // disks
    uint16_t ns = 0;             // subdirectory entries, the root entry included
    uint16_t nf = 0;             // file records
    uint16_t maxdisks = 0;       // capacities, from the settings (at most 16379)
    uint16_t maxsubdirs = 0;
    uint16_t maxfiles = 0;
    int dirty = 0;          // 1: the catalogue differs from the database file
    int dbknown = 0;        // 1: last loaded from or saved to dbname
    char *dbname = nullptr; // database file name
    int dbarg = 0;          // a database argument was given: load without asking
    int makebak = 1;        // keep the previous database as .BAK (a setting)
};
extern catalogue cat;

// Allocates the five tables, zero-filled, and the root entry (ns = 1).
// Returns 0, or 1 after releasing whatever this call allocated.
int catalloc(uint16_t maxfiles, uint16_t maxsubdirs, uint16_t maxdisks);

// freecat, then releases the five tables.
void catrelease();

// Empties the catalogue, releasing every text it owns; ns becomes 0.
void freecat();

// Creates the shared root entry 0 ("Root", owner 0) and sets ns to 1.
// Returns 0, or 1 when the text could not be allocated.
int mkroot();
