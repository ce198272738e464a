// The .ARC reader: walks the member headers of an archive (no member is
// unpacked, no checksum checked) and enters each member as a file record.
#include "index/arcread.h"
#include "index/arcmember.h"
#include "index/scan.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "catalog/catalog.h"
#include "console/input.h"
#include "console/screen.h"
#include "console/names.h"
#include "platform/dos/dosfile.h"
#include "platform/sys/heap.h"
#include "console/msgbuf.h"

namespace
{

// A member header as it follows the marker 0x1A and the type byte.
//   OFFSET SIZE DESCRIPTION
//        0   13 member name NAME.EXT, NUL-terminated (Unix arc leaves bytes after the NUL)
//       13    4 compressed size
//       17    2 date, DOS packed
//       19    2 time, DOS packed
//       21    2 CRC-16 (not used)
//       23    4 uncompressed size (absent in type 1 headers)
constexpr int arcmark = 0x1A;
constexpr size_t oldhdr = 23, newhdr = 27;

struct member {
    char name[13];
    uint32_t csize;
    uint16_t date;
    uint16_t time;
    uint32_t size;
};

uint16_t get16(const uint8_t *p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t get32(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Reads the rest of a header of the given type. Returns 0, or 1 when the
// file ends inside it.
int readheader(FILE *fp, int type, member &m)
{
    uint8_t h[newhdr];
    size_t want = type == 1 ? oldhdr : newhdr;
    if (fread(h, 1, want, fp) != want) return 1;
    memcpy(m.name, h, 12);
    m.name[12] = '\0';
    m.csize = get32(h + 13);
    m.date = get16(h + 17);
    m.time = get16(h + 19);
    m.size = type == 1 ? m.csize : get32(h + 23);
    return 0;
}

// The member loop over an opened archive whose marker has been read.
int readmembers(FILE *fp, const char *path, uint16_t arcidx)
{
    for (;;) {
        int type = getc(fp);
        if (type == EOF || type >= 128) {
            arcline("Bad header in ", path, "");
            return 0;
        }
        if (type == 0) return 0;
        member m;
        if (readheader(fp, type, m)) {
            arcline("Bad header in ", path, "");
            return 0;
        }
        if (takemember(m.name, m.date, m.time, m.size, arcidx)) return 1;
        if (fseek(fp, static_cast<long>(m.csize), SEEK_CUR) != 0 || getc(fp) != arcmark) {
            arcline("Found a bad header extracting info from ", path, "");
            return 0;
        }
    }
}

} // namespace

int arcread(const char *spec, const char *name)
{
    auto arcidx = static_cast<uint16_t>(cat.nf - 1);
    char path[msgbufsize];
    FILE *fp = arcopen(spec, name, path, sizeof path);
    if (!fp) return 1;
    int rc = 0;
    if (getc(fp) != arcmark)
        arcline("", path, " is not a SEA .ARC file");
    else
        rc = readmembers(fp, path, arcidx);
    fclose(fp);
    return rc;
}
