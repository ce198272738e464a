// The disks zorv sums and zorv verify read: each SOURCE (an image, a device,
// an archive of images, a folder) put in drive A: and matched to its
// catalogued disk by its label, as A matches a replacement, then read for
// the sums of its files and image.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "cli/context.h"
#include "index/sumdisk.h"

namespace CLI
{
class App;
}

struct sourcedisk {
    std::string shown;  // the source as named on the command line (with its member)
    std::string path;   // the host file or folder
    std::string member; // an image inside an archive, "" for the file itself
    char label[12] = {};
    int db = -1;   // the database whose disk it is, -1 for none
    int disk = -1; // that disk's index
    diskjob job;
    std::vector<std::pair<uint16_t, uint32_t>> members; // member record, stored CRC-32
};

// The SOURCE arguments (required) and --disk NAME into *sources and *asdisk;
// diskhelp is --disk's line in the help.
void sourceflags(CLI::App &app, std::vector<std::string> *sources, std::string *asdisk,
                 const char *diskhelp);

// Whether sums can be made: without libcrypto a sum would hold its CRC-32
// only, so the commands that make sums make none. Returns 0, or 2 after a
// message.
int sumsready();

// Loads every database named. Returns 2 when any could not be (after its
// message), else 0.
int loadall(clictx &ctx);

// The disks the sources stand for: an archive of several images gives each.
std::deque<sourcedisk> expandsources(const std::vector<std::string> &sources);

// Puts the source in drive A:, reads its label and finds the first disk of
// that name in the loaded databases. Returns 0 when found, 1 (after a
// message) when the source has no label or no disk is called so, 2 (after a
// message) when it cannot be read as a disk.
// asdisk, when given, is the disk's name instead of the label (a folder has
// no label unless the drive map gives it one).
int matchsource(clictx &ctx, sourcedisk *s, const std::string &asdisk = "");

// Lists the files of the source now in drive A: as s->job.items (then
// sumitems('A', &s->job) reads them). Returns 0, or 2 after a message.
int walksource(sourcedisk *s);

// Gives each walked item the record of the disk it stands for (same
// directory and name); an item whose entry no longer agrees with its record
// in size, date or time gets none, so it is not summed under that record.
void matchrecords(const catalogue &c, int disk, diskjob *job);

// The volume name without its padding, as UTF-8.
std::string shownname(const char *name);
