// Test helper: .ZIP archives written byte by byte, for what the zip tool
// will not make: members that claim sizes their data does not have (zip64
// sizes beyond 4 GiB included) and archives of very many members.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace support
{

struct zipmember {
    std::string name;  // the stored path
    std::string data;  // the member's bytes as stored in the archive
    uint64_t claimed;  // the uncompressed size the headers claim
    int method;        // 0 stored, 8 deflated
    uint32_t dosstamp; // DOS date << 16 | time
};

// Local headers and data, the central directory and its end record; a size
// beyond 32 bits goes into a zip64 extra field.
std::string ziparchive(const std::vector<zipmember> &members);

} // namespace support
