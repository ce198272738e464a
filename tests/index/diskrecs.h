// Test helper for the tests that add the same disks from two kinds of
// image: a catalogue's records grouped by disk, archive members with the
// disk holding them, subdirectories by path, so that two catalogues of the
// same disks compare record for record.
#pragma once
#include <string>
#include <tuple>
#include <vector>

#include "catalog/catalog.h"
#include "tests/index/catbuild.h"

// One disk's records with its subdirectories by path: comparable across disks.
struct diskrecs {
    catbuild::snapshot::vol vol;
    std::vector<std::tuple<std::string, std::string, std::string, uint32_t, uint16_t, uint16_t>>
        files; // directory, name, extension, size, date, time
};

inline std::vector<diskrecs> bydisk(const catbuild::snapshot &s)
{
    std::vector<diskrecs> out;
    std::vector<uint16_t> ids;
    for (auto &f : s.files) {
        size_t k = 0;
        while (k < ids.size() && ids[k] != (f.disk & ~arcmember))
            k++;
        if (k == ids.size()) {
            ids.push_back(uint16_t(f.disk & ~arcmember));
            out.push_back({s.disks.at(k), {}});
        }
        std::string dir = (f.disk & arcmember)       ? "(member)"
                          : f.sub < s.subdirs.size() ? s.subdirs[f.sub].second
                                                     : "?";
        out[k].files.emplace_back(dir, f.name, f.ext, f.size, f.date, f.time);
    }
    return out;
}
