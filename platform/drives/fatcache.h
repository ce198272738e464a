// The directory listings of a mounted FAT drive, kept from the first reading
// until a reset, with the index of their subdirectory names.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/drives/drvsrc.h"
#include "platform/drives/fatnames.h"
#include "platform/drives/fatvol.h"

struct fatlistings {
    // Directories read since the mount, by first cluster (0: the root). A
    // walk searches each directory twice and every path starts at the root.
    std::unordered_map<uint32_t, std::shared_ptr<std::vector<dosentry>>> dircache;
    static constexpr size_t maxcached = 512;
    // Listings the cache let go of that nobody else held, kept with their
    // room for the next ones: every directory of every disk makes one.
    std::vector<decltype(dircache)::node_type> spare;
    static constexpr size_t keptlisting = 1024; // entries; a bigger listing's room goes back
    fatnames names;                             // holds listings of its own

    // The DOS entries of the directory at cluster c of v (0: the root) as
    // the cache holds them, read the first time; a search keeps them alive
    // even when the cache is emptied. nullptr when it cannot be read.
    std::shared_ptr<std::vector<dosentry>> get(const fatvol &v, uint32_t c);
    // Empties the cache and the name index; a listing no search holds any
    // more is kept as spare room.
    void drop();
};
