// A medium read whole into memory: its bytes and the sectors that could not be read.
#pragma once
#include <cstdint>
#include <vector>

struct memdisk {
    std::vector<uint8_t> bytes;
    uint32_t secsize = 512;   // the unit of bad
    std::vector<uint8_t> bad; // per sector: 1 when unreadable (empty: all good)
    int baderr = 0x0408;      // the absolute-read error an unreadable sector gives

    // Are the bytes [off, off + n) all readable? (The range is inside bytes.)
    bool readable(uint64_t off, uint64_t n) const
    {
        if (bad.empty() || n == 0) return true;
        for (uint64_t s = off / secsize; s <= (off + n - 1) / secsize; s++)
            if (s < bad.size() && bad[s]) return false;
        return true;
    }
};
