// The member headers of the archives libarchive reads (ZIP, LZH, 7Z, TAR),
// listed through a DOS file stream without reading any member's data, and
// the archive kinds ZORVARCHIVES turns on.
#pragma once
#include <cstdint>
#include <cstdio>

enum arckind { ak_none, ak_arc, ak_zip, ak_lzh, ak_7z, ak_tar };

// The kind of archive a file of this DOS extension is, when ZORVARCHIVES
// (a comma-separated list of ARC, ZIP, LZH, LHA, 7Z, TAR; default
// "ARC,ZIP,LZH") names it; ak_none otherwise. LZH and LHA both stand for
// the .LZH and .LHA extensions. The comparison is exact: "zip" is no ZIP.
arckind arc_kindof(const char *ext);

// One member as the caller gets it: its DOS name (NAME.EXT in CP437, made by
// the NAME~N.EXT alias rule of host folders among the members of the same
// folder inside the archive), its uncompressed size clamped to 32 bits, and
// its date and time in DOS form (local time, 2-second step).
struct arcentry {
    char name[13];
    uint32_t size;
    uint16_t date;
    uint16_t time;
};

enum arcstatus {
    al_ok,      // every member was listed, or the caller stopped the list
    al_bad,     // a damaged or truncated header ended the list
    al_foreign, // the file is not an archive of that kind
    al_nolib,   // the archive library is not installed: nothing was read
};

// Called once per member in archive order; a nonzero result stops the list.
using arctake = int (*)(const arcentry &e, void *ctx);

// Lists the members of the archive open on fp (read from its start; the
// stream stays open), folders inside the archive left out, handing at most
// `most` of them to take. Only headers are read: ZIP through its central
// directory, the other kinds header by header with the data skipped.
arcstatus arclist(FILE *fp, arckind kind, unsigned most, arctake take, void *ctx);
