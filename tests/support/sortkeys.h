// Sort keys from a signed list such as {3, 4, -1}: the key numbers, a minus
// sign for decreasing order, as the sort dialogue's line gives them. Shared
// by the sort tests and the reports benchmark.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "report/sort.h"

namespace support
{

inline void setkeylist(std::initializer_list<int> list)
{
    std::vector<uint16_t> k;
    std::vector<int16_t> d;
    for (int v : list) {
        k.push_back(static_cast<uint16_t>(v < 0 ? -v : v));
        d.push_back(static_cast<int16_t>(v < 0 ? -1 : 1));
    }
    setkeys(k.data(), d.data(), static_cast<uint16_t>(k.size()));
}

} // namespace support
