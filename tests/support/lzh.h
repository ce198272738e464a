// Test helper: .LZH archives written byte by byte with stored (-lh0-)
// members under headers of level 0, 1 or 2, for the listers to check.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace support
{

struct lzhmember {
    int level;          // 0, 1 or 2
    std::string folder; // "" or "A/B", the member's folder inside the archive
    std::string name;   // its own name, bytes as stored
    std::string data;   // its bytes, stored
    uint32_t stamp;     // levels 0 and 1: DOS date << 16 | time; level 2: Unix time
};

// The archive: each member's header and data, then the end byte 0.
std::string lzharchive(const std::vector<lzhmember> &members);

// The DOS stamp of a local date and time (date << 16 | time).
uint32_t dosstamp(int year, int month, int day, int hour, int min, int sec);

} // namespace support
