// DOS disk services over the drive map: searches, labels through extended
// FCBs, disk reset, free space, current drive, removable query, absolute read.
// Drive numbers are 1-based (A = 1) unless the comment says 0-based.
#pragma once
#include <cstdint>

// DOS error codes the services return (carry set).
constexpr int doserr_nofile = 2;    // file not found
constexpr int doserr_nopath = 3;    // path not found
constexpr int doserr_access = 5;    // access denied (writing on a FAT drive, read-only image)
constexpr int doserr_baddrive = 15; // invalid drive
constexpr int doserr_nomore = 18;   // no more files
constexpr int doserr_notready = 21; // drive not ready (no disk, unreadable medium)

// File attribute bits.
constexpr uint8_t fa_rdonly = 0x01, fa_hidden = 0x02, fa_system = 0x04, fa_label = 0x08,
                  fa_dir = 0x10, fa_arch = 0x20;

// Found-entry record written into the transfer area by find first/next.
//   OFFSET SIZE DESCRIPTION
//        0   21 search state (ours: drive, directory handle, position)
//       21    1 attribute
//       22    2 time, DOS packed
//       24    2 date, DOS packed
//       26    4 size
//       30   13 NAME.EXT, NUL-terminated
#pragma pack(push, 1)
struct dosdta {
    uint8_t state[21];
    uint8_t attr;
    uint16_t time;
    uint16_t date;
    uint32_t size;
    char name[13];
};
#pragma pack(pop)
static_assert(sizeof(dosdta) == 43);

// Find-first calls made since the start (each one a search of a directory).
extern uint64_t dosdisk_findfirsts;

// 1Ah: later searches write there (43 bytes, or 44+ for FCB finds). Inline:
// a scan sets it again after every entry it takes.
struct dtastate {
    uint8_t *at = nullptr;
};
extern dtastate curdta;
inline void dos_setdta(void *p)
{
    curdta.at = static_cast<uint8_t *>(p);
}
int dos_findfirst(const char *path, int attr); // 4Eh: 0, or a DOS error (2, 3, 18, ...)
int dos_findnext();                            // 4Fh: 0, or 18 when no more entries

// FCB services on an extended FCB (byte 0 0xFF, 6 attribute, 7 drive 0=current,
// 8..18 name, 24..34 new name). Results are AL: 0 success, 0xFF failure.
// Only the volume label (attribute 8) is reached this way; other FCBs fail.
// The FCB find writes an extended directory entry into the transfer area:
// 0..6 the FCB header, 7 drive, 8..18 the 11-character name, then the entry.
int dos_fcbfind(uint8_t *xfcb);   // 11h
int dos_fcbcreate(uint8_t *xfcb); // 16h
int dos_fcbclose(uint8_t *xfcb);  // 10h
int dos_fcbrename(uint8_t *xfcb); // 17h

void dos_diskreset(); // 0Dh: changed images and devices are opened again

struct dosfree {
    uint16_t ax; // sectors per cluster, 0xFFFF: invalid drive
    uint16_t bx; // available clusters
    uint16_t cx; // bytes per sector
    uint16_t dx; // total clusters
};
dosfree dos_getfree(int drive); // 36h; drive 0 = current

int dos_getdrive(); // 19h: current drive, 0-based

// 4408h: returns 0 and sets *fixed (0 removable, 1 fixed), or a DOS error (15).
int dos_isfixed(int drive, int *fixed);

// Int 25h, one sector: 0, or the error code (BIOS status high byte, driver
// code low byte): 8002h not ready, 0408h sector not found, 0207h unknown media.
int dos_absread(int drive0, uint32_t sector, void *buf);
