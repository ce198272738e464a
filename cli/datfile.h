// Logiqx XML DAT files (the lists of known dumps preservation sets ship):
// each game's (or machine's) roms with their CRC-32, MD5 and SHA-1, read
// with expat. Nothing outside the file is ever fetched.
#pragma once
#include <string>
#include <vector>

struct datrom {
    std::string game, rom;
    std::string crc, md5, sha1; // lower-case hex, "" when the DAT gives none
};

// Reads the DAT at path (a host path): 0 and the roms, or 2 with *why
// saying what is wrong (the line and expat's message for malformed XML, or
// that it holds no datafile).
int readdat(const std::string &path, std::vector<datrom> *roms, std::string *why);
