// The abstract drive source: what a host directory, a FAT image or device and
// a changer of images each give the DOS services of dosdisk.cpp and dosfile.cpp.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dosdisk.h"

// Absolute-read error codes (BIOS status high byte, driver code low byte).
constexpr int abserr_notready = 0x8002;
constexpr int abserr_nosector = 0x0408;
constexpr int abserr_badmedia = 0x0207;
constexpr int abserr_badunit = 0x0201;

// Directories read from FAT media since the start (each read of one
// directory's clusters counts once).
extern uint64_t fatimg_dirreads;

// One directory entry as DOS shows it.
struct dosentry {
    char fcbname[11]; // NAME    EXT, blank-padded, 0x05 already turned into 0xE5
    uint8_t attr;     // as stored
    uint16_t time, date;
    uint32_t size;
    uint32_t cluster; // FAT drives: first cluster
};

// Free space as the medium has it; dosdisk.cpp scales it into 16 bits.
struct diskspace {
    uint32_t spc = 0;      // sectors per cluster
    uint32_t bps = 0;      // bytes per sector
    uint64_t freeclus = 0; // available clusters
    uint64_t totclus = 0;  // clusters in all
};

// A DOS path split into components (CP437, as typed), without the drive.
struct dospath {
    bool absolute = false;          // began with \ or /
    std::vector<std::string> comps; // "." and ".." kept; the source resolves them
};

// The image file behind a medium, for its checksums.
struct imageinfo {
    std::string path; // the host file the drive map or changer names (or the device)
    bool raw = false; // the sector bytes are [offset, offset + size) of that file
    uint64_t offset = 0, size = 0;
    // Otherwise (a compressed or converted image) the sector bytes as decoded.
    std::shared_ptr<const std::vector<uint8_t>> sectors;
};

struct drvsrc {
    virtual ~drvsrc() = default;

    // Removable media (images, devices, changers) or fixed (host directories).
    virtual bool fixed() const = 0;

    // Makes the medium usable: 0, or an absolute-read error code (8002h no
    // medium, 0408h too short, 0207h not a FAT disk).
    virtual int ready() = 0;

    // The entries of the directory at path, in directory order, shared with
    // the source's own copy (searches read them in place): 0, or a DOS error
    // (3 when the path names no directory).
    virtual int sharedlist(const dospath &dir,
                           std::shared_ptr<const std::vector<dosentry>> *out) = 0;

    // One sector into buf (at most 1024 bytes): 0 or an absolute-read error.
    virtual int absread(uint32_t sector, void *buf) = 0;

    // Cluster geometry and counts, unscaled: 0, or a DOS error.
    virtual int space(diskspace *out) = 0;

    // The volume label entry: 0, doserr_nofile when there is none, or another DOS error.
    virtual int getlabel(dosentry *out) = 0;
    // Writes the label: renames the existing label entry or creates one. 0 or a DOS error.
    virtual int putlabel(const char label[11]) = 0;

    // A stream on the file at path (DOS modes). nullptr and *err on failure.
    virtual FILE *open(const dospath &path, const char *mode, int *err) = 0;
    virtual int rename(const dospath &from, const dospath &to) = 0;
    virtual int unlink(const dospath &path) = 0;
    // The host path of a file for the safe replacement (host drives only):
    // 0 and *out, or a DOS error.
    virtual int hostpath(const dospath &path, bool mustexist, std::string *out) = 0;

    // Disk reset: a changed image or device is opened again on the next access.
    virtual void reset() = 0;

    // The image of the medium in the drive (mounted first): 0, or an
    // absolute-read error; a host folder has none (doserr_nofile).
    virtual int image(imageinfo *) { return doserr_nofile; }

    // Changers: the next image goes in (wrapping). Others: nothing.
    virtual void nextimage() {}
    // A short name of what is inserted, for the terminal title ("" for none).
    virtual std::string title() const { return ""; }
};
