// The CRC-32 a 7z archive stores for each member, read from its header over
// a DOS file stream: a packed header is unpacked (LZMA, LZMA2 or stored),
// no member's data is. Each member comes with its DOS name and size, to find
// the catalogue's member record by, as for a ZIP archive.
#pragma once
#include <cstdio>
#include <vector>

#include "platform/arc/zipcrc.h"

// The files of the 7z archive open on fp (folders and deletion markers left
// out, an empty file with CRC 0), in header order: 0, or 1 when the header
// cannot be read: damaged (its CRC among the checks), encrypted or packed by
// another coder (the stream's position is left anywhere).
int sevenz_crcs(FILE *fp, std::vector<zipcrc> *out);
