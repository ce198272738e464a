// The record every zorv subcommand shares: the databases and settings it was
// given, the output format, the selection and sort the flags asked for, and
// the databases once loaded.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "catalog/catalog.h"

// The selection flags, one per option of the selection dialogue (option 1
// is the positional file specs).
struct selflags {
    std::vector<std::string> specs;    // 1 (a list)
    std::vector<std::string> notnames; // 11 (a list)
    // Options 2 to 5 and 12 to 15: a value when the flag was given.
    bool hasdir = false, hasdisk = false, hascomment = false, hascategory = false;
    bool hasnotdir = false, hasnotdisk = false, hasnotcomment = false, hasnotcategory = false;
    std::string dir, disk, comment, category;
    std::string notdir, notdisk, notcomment, notcategory;
    std::string date;          // 6: FROM..TO
    std::string size;          // 7: MIN..MAX
    bool noexceptions = false; // 8
    bool nomembers = false;    // 9
    bool archives = false;     // 10
};

enum class outformat { lines, csv, json };

// One database of the collection: the name it was given by and, while it is
// loaded, its catalogue (a catalogue of its own, not cat).
struct dbentry {
    std::string name; // as given on the command line (or found in a folder)
    std::string path; // the host path to open, or a DOS name when dosname
    bool dosname = false;
    catalogue c;
    bool loaded = false;
    bool inslot = false;   // c is a reading slot's (cli/readahead.h): freedb only drops it
    uint16_t room[3] = {}; // the tables' capacities: files, subdirectories, disks
};

struct clictx {
    std::vector<std::string> dbargs; // -d/--db, as given
    std::string config;              // -c/--config
    std::string formatname = "lines";
    outformat format = outformat::lines;
    std::string sep = ","; // --sep
    bool headings = false; // --headings
    bool showdb = false;   // --show-db
    bool quiet = false;    // -q/--quiet
    std::string sortkeys;  // --sort
    selflags sel;
    std::vector<dbentry> dbs;
};

// The program's name in messages.
constexpr const char *zorvname = "zorv";
