// Helpers of the drive tests: mapping drives for one test, walking a drive
// with find first/next, comparing two drives' trees and changing a label.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/dosdisk.h"
#include "platform/drives/drivemap.h"

// Maps the drives for one test: A: and B: unmapped unless given, no mtools
// drives, C: the host root; the other variables the program reads are
// cleared. Resets the map so the next call reads it again.
inline void mapdrives(const std::string &spec)
{
    setenv("ZORVDRIVES", ("A=;B=;" + spec).c_str(), 1);
    setenv("MTOOLSRC", "/dev/null", 1);
    setenv("TERM", "dumb", 1);
    for (const char *v :
         {"ZORVCNF", "ZORVDIR", "ZORVHEAP", "ZORVCLOCK", "ZORVPRN", "COMSPEC", "SHELL"})
        unsetenv(v);
    drivemap_reset();
}

// One entry as find first/next gave it.
struct found {
    std::string name; // NAME.EXT
    uint8_t attr;
    uint16_t time, date;
    uint32_t size;
};

// The entries of one directory search (spec like "A:\\SUB\\*.*").
inline std::vector<found> findall(const std::string &spec, int attr, int *rc = nullptr)
{
    std::vector<found> out;
    dosdta d{};
    dos_setdta(&d);
    int r = dos_findfirst(spec.c_str(), attr);
    if (rc) *rc = r;
    for (int n = 0; r == 0 && n < 100000; n++) {
        out.push_back({d.name, d.attr, d.time, d.date, d.size});
        r = dos_findnext();
    }
    return out;
}

struct dirlisting {
    std::string path; // "A:\\", "A:\\SUB\\"
    std::vector<found> entries;
};

// Every directory below dir, each listed whole before its subdirectories are
// walked (the order mdir -/ uses). depth bounds a corrupt disk's recursion.
inline void walk(const std::string &dir, int attr, std::vector<dirlisting> &out, int depth = 0)
{
    out.push_back({dir, findall(dir + "*.*", attr)});
    std::vector<found> here = out.back().entries;
    for (auto &e : here)
        if ((e.attr & fa_dir) && e.name != "." && e.name != ".." && depth < 64)
            walk(dir + e.name + "\\", attr, out, depth + 1);
}

// Two drives' trees (like "A:\\"), entry for entry, every kind of entry
// listed; the first must have at least mindirs directories.
inline void sametree(const std::string &a, const std::string &b, size_t mindirs = 1)
{
    constexpr int everything = fa_dir | fa_hidden | fa_system | fa_label;
    std::vector<dirlisting> ta, tb;
    walk(a, everything, ta);
    walk(b, everything, tb);
    ASSERT_EQ(ta.size(), tb.size());
    ASSERT_GE(ta.size(), mindirs);
    for (size_t i = 0; i < ta.size(); i++) {
        SCOPED_TRACE(ta[i].path);
        ASSERT_EQ(ta[i].entries.size(), tb[i].entries.size());
        for (size_t k = 0; k < ta[i].entries.size(); k++) {
            const found &x = ta[i].entries[k], &y = tb[i].entries[k];
            EXPECT_EQ(x.name, y.name);
            EXPECT_EQ(x.attr, y.attr);
            EXPECT_EQ(x.time, y.time);
            EXPECT_EQ(x.date, y.date);
            EXPECT_EQ(x.size, y.size);
        }
    }
}

// Renames (or, with create, creates) the label of drive (1-based) to
// CHANGED by an extended FCB: the DOS result.
inline int relabel(int drive, bool create = false)
{
    uint8_t fcb[44] = {};
    fcb[0] = 0xFF;
    fcb[6] = fa_label;
    fcb[7] = uint8_t(drive);
    memset(fcb + 8, '?', 11);
    memcpy(fcb + 24, "CHANGED    ", 11);
    if (create) memcpy(fcb + 8, "CHANGED    ", 11);
    return create ? dos_fcbcreate(fcb) : dos_fcbrename(fcb);
}
