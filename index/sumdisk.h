// Checksums of a disk's files read again through its drive (FAT chains,
// host folders, converted images alike) and of its image: the files a
// catalogued disk's records name, or the files the drive holds now as the
// scan would catalogue them. The bytes are read here; the hashing runs on
// the worker threads (workers_wait before reading the results).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "platform/drives/imagesums.h"

// One file to be read: its DOS path and what identifies it.
struct sumitem {
    std::string path; // "A:\SUB\NAME.EXT"
    std::string dir;  // "Root" or the subdirectory path ("\SUB"), as records hold it
    char name[9] = {};
    char ext[4] = {};
    uint32_t size = 0;
    uint16_t date = 0, time = 0;
    int32_t rec = -1; // the catalogue record it stands for, -1 for none
};

struct sumresult {
    bool ok = false; // the bytes were read whole
    sums s;
};

// The sums of one disk, as they are made.
struct diskjob {
    std::vector<sumitem> items;
    std::vector<sumresult> results;  // one per item, written by the workers
    std::vector<std::string> failed; // messages naming the files that could not be read
    int imagerc = -1;                // 0 when the image was summed; drive_image's error else
    std::string imagepath;
    imagesums image;
    int imageerr = 0; // the errno that ended reading the image file
};

// The items the drive holds now, walked as the scan walks it: the plain
// files of each directory (no hidden or system ones), then its
// subdirectories depth first. Returns 0, or a DOS error when the root cannot
// be searched.
int walkitems(char letter, std::vector<sumitem> *out);

// The CRC-32 each ZIP or 7z archive among disk's records stores for its members,
// read from the archive on the drive of the given letter: (member record,
// CRC-32) for each member record found there by its name and size. Other
// kinds of archive give none.
void membercrcs(const catalogue &c, int disk, char letter,
                std::vector<std::pair<uint16_t, uint32_t>> *out);

// Reads every item's bytes and hands them to the workers for hashing, and
// queues the image's sums. A file that cannot be read whole (or that is not
// the size its entry gives) gets no sum and a message in job->failed. The
// job must stay in place until workers_wait.
void sumitems(char letter, diskjob *job);
