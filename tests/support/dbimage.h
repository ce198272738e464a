// A saved database file read back by its layout, field by field, for tests
// that check what the program wrote without going through its own reader.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct dbimage {
    struct disk {
        std::string name; // 11 characters, blank-padded
        uint32_t total = 0, free = 0;
        uint16_t files = 0, subdirs = 0, indexed = 0;
        char bootable = 0;
    };
    struct sub {
        uint16_t disk = 0; // owning disk
        std::string path;
    };
    struct file {
        std::string raw;       // the 25 fixed bytes as stored
        std::string name, ext; // up to their NULs
        uint16_t date = 0, time = 0;
        uint32_t size = 0;
        uint16_t disk = 0; // without the archive-member bit
        uint16_t sub = 0;
        bool member = false; // the archive-member bit was set
        bool hascomment = false, hascategory = false;
        std::string comment, category;
    };
    std::string version;
    std::vector<disk> disks;
    std::vector<sub> subs; // the root entry included
    std::vector<file> files;
    bool whole = false; // the counts were met and no byte was left over
};

// Reads as much of data as its layout allows; a short or foreign file gives
// what was read before the fault, with whole false.
dbimage dbimage_read(const std::string &data);
