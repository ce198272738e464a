// Flux images of PC diskettes (SuperCard Pro .scp, HxC .hfe version 1 and
// KryoFlux stream sets) decoded into the sectors of a memdisk. Every entry
// reads only the descriptors it is given, so it may run in a process that
// holds nothing else.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/drives/memdisk.h"

// Returned when the bytes are no flux image this reader knows.
constexpr int flux_notmine = 1;

// The absolute-read error of a sector no revolution gave with a good CRC:
// BIOS status 10h (bad CRC), driver code 04h (data error).
constexpr int flux_crcerror = 0x1004;

// The most bytes a decoded disk may have (a 2.88 MB disk, with room for a
// few extra cylinders).
constexpr uint64_t flux_maxdisk = 4u << 20;

// The largest image file flux_read maps rather than reads (an SCP of a
// 1.44 MB disk's three revolutions is bigger: it is read as needed).
constexpr uint64_t flux_maxmapped = 32u << 20;

// Decodes the .scp or .hfe image (or packed KryoFlux set) open on fd into
// *out: 0, flux_notmine, or 0207h (claimed, but damaged or holding no PC
// sectors).
int flux_read(int fd, memdisk *out);

// The same for an image already in memory (unpacked from an archive).
int flux_readmem(const uint8_t *bytes, size_t n, memdisk *out);

// One KryoFlux stream file of a set: its descriptor and the track it holds.
struct kfstreamfile {
    int fd = -1;
    int cyl = 0, head = 0;
};

// Decodes a KryoFlux set (the trackNN.S.raw files of one disk): 0, or 0207h.
int flux_readstreams(const std::vector<kfstreamfile> &files, memdisk *out);

// Is this the name of a KryoFlux stream file (trackNN.S.raw)? The track's
// cylinder and side when it is.
bool flux_streamname(const std::string &name, int *cyl, int *head);

// Is path a folder of KryoFlux streams (it holds track00.0.raw)?
bool flux_streamfolder(const std::string &path);

// Decodes the flux image at path in this process: a .scp or .hfe file, a
// folder of KryoFlux streams, or one stream file of a set (the set of its
// folder). 0, flux_notmine, or 0207h.
int flux_readpath(const std::string &path, memdisk *out);

// The most bytes of streams a KryoFlux set may have together.
constexpr uint64_t flux_maxset = 256u << 20;

// The flux image at path decoded in the decoder process (whose entry is
// flux_read): an .scp or .hfe file by its magic, of any size, or a KryoFlux
// set (a folder of streams, or one stream file of its folder), its streams
// handed over packed into one file in memory. 0, flux_notmine when path is
// no flux image, or 0207h.
int flux_decodepath(const std::string &path, memdisk *out);
