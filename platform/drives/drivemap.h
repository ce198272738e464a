// The drive map: which source stands behind each letter A-Z, read from
// ZORVDRIVES and the user's mtools configuration on first use.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/drives/drvsrc.h"

// One letter's entry as the configuration gives it.
struct drivespec {
    char letter = 0;                // 'A'..'Z'
    std::vector<std::string> paths; // one source, or the images of a changer
    bool changer = false;           // a list of images (commas or dir/*)
    bool ro = false;                // ":ro": never written
    uint64_t offset = 0;            // byte offset of the file system (mtools offset=)
    bool none = false;              // "X=" with nothing: the letter stays unmapped
    std::string label;              // ":label=NAME": a host folder's volume label (CP437)
};

struct drivemap {
    drvsrc *drives[26] = {}; // nullptr: unmapped
    int curdrive = 2;        // current drive, 0-based (C:)
    bool loaded = false;     // the configuration has been read
};
extern drivemap dmap;

// Reads the configuration once (later calls do nothing), installs the
// changer hot key and names the inserted images in the terminal title.
void drivemap_init();

// Drops every source; the next use reads the environment again (tests).
void drivemap_reset();

// The source of a drive (0-based), nullptr when unmapped. Initialises the map.
drvsrc *drive_get(int drive0);

// The image of the medium in a drive (0-based): 0, or an absolute-read error
// (doserr_nofile for a host folder, abserr_notready for an unmapped letter).
int drive_image(int drive0, imageinfo *out);

// Maps a drive (0-based) to a host path, read-only: a folder, an image or
// device, or the image member of an archive ("" for the file itself); the
// source that stood there is dropped. Initialises the map first.
void drive_use(int drive0, const std::string &path, const std::string &member = "");

// Puts the next image into every changer and updates the terminal title.
void drivemap_nextimage();

// The last letter from Z: down to D: that the map leaves unmapped (0-based),
// or -1 when every one is taken.
int drive_spare();

// Points a drive (0-based) at one source, read-only, as a ZORVDRIVES entry
// of that path would: an image of any form the drives read, a device, or a
// folder read as a host folder. The drive's previous source is dropped.
// False when the path is empty or the drive out of range.
bool drive_point(int drive0, const std::string &path);

// Parses ZORVDRIVES ("A=img1,img2;B=/dev/sdb:ro;D=~/dos:label=WORK"). A
// source may end in ":ro" and ":label=NAME" (either order; the name is
// upper-cased and cut to 11 characters, and only a host folder shows it).
// Entries that make no sense (no letter, no '=') are skipped. Returns the entries.
std::vector<drivespec> parse_zorvdrives(const char *text);

// Parses one mtools configuration file's text: its `drive x: file="..."`
// entries with offset=; every other keyword is ignored.
std::vector<drivespec> parse_mtoolsrc(const char *text);

// Sources.
drvsrc *hostdir_new(const std::string &root, const std::string &cwd, bool ro = false,
                    const std::string &label = "");
// A FAT image or device, or a compressed or preservation-format image of
// one; member names the image inside an archive ("" for the file itself).
drvsrc *fatimg_new(const std::string &path, uint64_t offset, bool ro,
                   const std::string &member = "");
// The images a path stands for in a changer: an archive of several images
// gives each member (in name order) as {path, member}; anything else {path, ""}.
std::vector<std::pair<std::string, std::string>> images_of(const std::string &path);
drvsrc *changer_new(const std::vector<std::string> &paths, bool ro);
