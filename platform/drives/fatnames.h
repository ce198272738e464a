// An index of the subdirectory names of a FAT drive's listings, for path
// lookups in crowded directories.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/drives/drvsrc.h"

// Every path starts at the root, so a walk looks a directory's name up in its
// parent's listing for every search below it; each depth of the path keeps
// the index of the listing last looked through there.
struct fatnames {
    struct level {
        std::shared_ptr<const std::vector<dosentry>> of; // held, so its address stays its own
        std::vector<uint32_t> slots; // entry index + 1, 0 for none; linear probing
    };
    std::vector<level> levels;
    static constexpr size_t indexfrom = 16; // smaller listings are looked through

    // The first cluster of the first subdirectory entry named want (FCB form)
    // in ents, the listing at depth (0 when there is none).
    uint32_t subdirnamed(size_t depth, const std::shared_ptr<std::vector<dosentry>> &ents,
                         const char want[11]);
    // Lets go of every listing indexed.
    void drop();
};
