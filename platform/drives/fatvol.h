// A mounted FAT volume: geometry from the BPB (or the DOS 1.x media byte),
// the first FAT read into memory piece by piece as chains reach it, and
// bounded, checked reads of sectors, cluster chains and directories. Nothing
// read from the medium is trusted. fatvol.cpp mounts and reads, fattable.cpp
// holds the FAT and its chains, fatdir.cpp the directories.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/drives/drvsrc.h"
#include "platform/drives/memdisk.h"

struct fatvol {
    int fd = -1;
    bool writable = false;
    // The medium's bytes held in memory (images read through a decoder),
    // never written; empty when the volume reads its fd.
    memdisk mem;
    bool inmem = false;
    uint64_t offset = 0; // where the file system starts in the file or device
    uint64_t size = 0;   // bytes of the medium from offset on

    uint32_t bps = 0;       // bytes per sector
    uint32_t spc = 0;       // sectors per cluster
    uint32_t fatstart = 0;  // first sector of the first FAT
    uint32_t fatsz = 0;     // sectors per FAT
    uint32_t rootstart = 0; // first sector of a fixed root (FAT12/16)
    uint32_t rootents = 0;  // entries of a fixed root
    uint32_t datastart = 0; // sector of cluster 2
    uint32_t totalsecs = 0;
    uint32_t clusters = 0;   // data clusters (numbered 2 .. clusters+1)
    uint32_t rootclus = 0;   // FAT32: first cluster of the root
    int fattype = 0;         // 12, 16 or 32
    uint8_t bootsig = 0;     // extended boot signature (0x29 has a label field)
    uint32_t backupboot = 0; // FAT32: backup boot sector, 0 for none

    // The first FAT: fatbytes bytes, read in blocks of fatblock bytes the
    // first time an entry in them is asked for.
    static constexpr size_t fatblock = 64 * 1024;
    size_t fatbytes = 0;
    std::unique_ptr<uint8_t[]> fat;
    mutable std::vector<uint8_t> fatread; // per block: 1 once read
    mutable int64_t freeclus = -1;        // free clusters, -1 until counted

    // Room a directory read reuses: the sectors of a run of clusters and the
    // clusters of the chain read so far.
    mutable std::vector<uint8_t> runbuf;
    mutable std::vector<uint32_t> seen;

    ~fatvol();

    // Opens and checks the medium: 0, or an absolute-read error code.
    int mount(const std::string &path, uint64_t off, bool ro);
    // The same on a medium already open on fd (read-write when rw), which
    // the volume takes and closes with itself.
    int mountfd(int fd, bool rw, uint64_t off);
    // Mounts a medium already in memory, read-only: 0, or an absolute-read error code.
    int mountmem(memdisk disk);
    // Checks the geometry of the opened medium and reads the first FAT block.
    int setup();

    // Reads n bytes at byte offset off of the file system: 0 or abserr_nosector.
    int readat(uint64_t off, void *buf, size_t n) const;
    // Writes and flushes: 0 or doserr_access.
    int writeat(uint64_t off, const void *buf, size_t n) const;

    uint32_t clusterbytes() const { return bps * spc; }
    uint64_t clusteroff(uint32_t c) const
    {
        return (uint64_t(datastart) + uint64_t(c - 2) * spc) * bps;
    }
    bool validcluster(uint32_t c) const { return c >= 2 && c < clusters + 2; }
    // The FAT entry of cluster c; a bad-cluster mark where the FAT cannot be read.
    uint32_t fatget(uint32_t c) const;
    // Reads the blocks of FAT bytes [from, to) not read yet: 0 or a read error.
    int loadfat(size_t from, size_t to) const;
    // The free clusters, counted over the whole FAT the first time: 0 or a read error.
    int freecount(uint64_t *out) const;
    bool endofchain(uint32_t v) const;

    // The next cluster of a chain: 0 with *next (0 at the end of the chain), or
    // doserr_nopath when the FAT holds something that is no cluster.
    int nextcluster(uint32_t c, uint32_t *next) const;

    // The raw 32-byte entries of a directory (cluster 0: the root) up to the
    // end marker, with each entry's byte offset. A broken chain or unreadable
    // sector ends the list early; a directory that cannot be read at all gives
    // doserr_nopath.
    int rawdir(uint32_t cluster, std::vector<uint8_t> &raw, std::vector<uint64_t> &where) const;
    // The same entries a piece at a time, as they are read: visit(ctx, at, p,
    // k) for the k entries at p, the first at byte offset at.
    using dirvisit = void (*)(void *ctx, uint64_t at, const uint8_t *p, size_t k);
    int dirpieces(uint32_t cluster, dirvisit visit, void *ctx) const;
    // fatentries of the directory's rawdir, made straight from its sectors.
    int direntries(uint32_t cluster, std::vector<dosentry> &out) const;
};

// The DOS view of the raw entries of a directory: deleted entries and
// long-name pieces left out, 0x05 turned into 0xE5.
void fatentries(const fatvol &v, const std::vector<uint8_t> &raw, std::vector<dosentry> &out);
