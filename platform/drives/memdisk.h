// A medium read whole into memory: its bytes and the sectors that could not be read.
#pragma once
#include <cstdint>
#include <vector>

// What a sector's mark in bad says reading it gives (0: it reads).
constexpr uint8_t memdisk_nosector = 1; // 0408h, sector not found
constexpr uint8_t memdisk_crc = 2;      // 1004h, CRC error in the data

struct memdisk {
    std::vector<uint8_t> bytes;
    uint32_t secsize = 512;   // the unit of bad
    std::vector<uint8_t> bad; // per sector: its mark, 0 when readable (empty: all good)

    // Are the bytes [off, off + n) all readable? (The range is inside bytes.)
    bool readable(uint64_t off, uint64_t n) const { return readerr(off, n) == 0; }

    // The absolute-read error of the first unreadable sector of [off, off +
    // n), or 0 when they all read.
    int readerr(uint64_t off, uint64_t n) const
    {
        if (bad.empty() || n == 0) return 0;
        for (uint64_t s = off / secsize; s <= (off + n - 1) / secsize; s++)
            if (s < bad.size() && bad[s]) return bad[s] == memdisk_crc ? 0x1004 : 0x0408;
        return 0;
    }
};
