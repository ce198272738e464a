// The CRC-32 a ZIP archive stores for each member, read from its central
// directory over a DOS file stream (nothing is unpacked): with the member's
// DOS name, size, date and time, to find the catalogue's member record by.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct zipcrc {
    std::string name; // NAME.EXT upper-cased, "" when the name is no 8.3 name
    uint32_t crc = 0, size = 0;
    uint16_t date = 0, time = 0; // DOS forms, as stored
};

// The members of the archive open on fp (folders left out), in central
// directory order: 0, or 1 when no central directory could be read (the
// stream's position is left anywhere).
int zip_crcs(FILE *fp, std::vector<zipcrc> *out);

// The last component of a member's stored path (either separator) as
// NAME.EXT upper-cased, or "" when it is not a DOS name as stored.
std::string member_dosname(const std::string &path);
