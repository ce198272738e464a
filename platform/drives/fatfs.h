// The on-disk structures of a FAT file system, as packed little-endian
// records named after the format.
#pragma once
#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "FAT records are read in place");

#pragma pack(push, 1)

// The BIOS parameter block at the start of the boot sector.
//   OFFSET SIZE DESCRIPTION
//        0    3 jump to the boot code (EB xx 90 or E9 xx xx)
//        3    8 OEM name
//       11    2 bytes per sector
//       13    1 sectors per cluster
//       14    2 reserved sectors (the boot sector included)
//       16    1 number of FATs
//       17    2 root directory entries (0 on FAT32)
//       19    2 total sectors (0: see offset 32)
//       21    1 media descriptor
//       22    2 sectors per FAT (0 on FAT32)
//       24    2 sectors per track
//       26    2 heads
//       28    4 hidden sectors
//       32    4 total sectors when offset 19 is 0
struct fatbpb {
    uint8_t jump[3];
    char oem[8];
    uint16_t bps;
    uint8_t spc;
    uint16_t reserved;
    uint8_t nfats;
    uint16_t rootents;
    uint16_t total16;
    uint8_t media;
    uint16_t fatsz16;
    uint16_t spt;
    uint16_t heads;
    uint32_t hidden;
    uint32_t total32;
};
static_assert(sizeof(fatbpb) == 36);

// The extended boot record of FAT12 and FAT16, at offset 36.
//   OFFSET SIZE DESCRIPTION
//       36    1 BIOS drive number
//       37    1 reserved
//       38    1 extended boot signature (0x29: the three fields below exist; 0x28: serial only)
//       39    4 volume serial number
//       43   11 volume label
//       54    8 file system type text
struct fatext16 {
    uint8_t drive;
    uint8_t reserved;
    uint8_t bootsig;
    uint32_t serial;
    char label[11];
    char fstype[8];
};
static_assert(sizeof(fatext16) == 26);

// The FAT32 part of the BPB, at offset 36.
//   OFFSET SIZE DESCRIPTION
//       36    4 sectors per FAT
//       40    2 flags (mirroring, active FAT)
//       42    2 version
//       44    4 first cluster of the root directory
//       48    2 sector of the FSInfo record
//       50    2 sector of the backup boot sector
//       52   12 reserved
//       64    1 BIOS drive number
//       65    1 reserved
//       66    1 extended boot signature
//       67    4 volume serial number
//       71   11 volume label
//       82    8 file system type text
struct fatext32 {
    uint32_t fatsz32;
    uint16_t flags;
    uint16_t version;
    uint32_t rootclus;
    uint16_t fsinfo;
    uint16_t backup;
    uint8_t reserved[12];
    uint8_t drive;
    uint8_t reserved1;
    uint8_t bootsig;
    uint32_t serial;
    char label[11];
    char fstype[8];
};
static_assert(sizeof(fatext32) == 54);

constexpr int fatext16_at = 36, fatext32_at = 36;
constexpr int label16_at = 43, label32_at = 71; // the boot-sector label fields

// A 32-byte directory entry.
//   OFFSET SIZE DESCRIPTION
//        0   11 name and extension, blank-padded (0x00 end, 0xE5 deleted, 0x05 for 0xE5)
//       11    1 attribute (0x0F: a long-name piece)
//       12    1 reserved (case flags)
//       13    1 creation time, tenths of seconds
//       14    2 creation time
//       16    2 creation date
//       18    2 last access date
//       20    2 first cluster, high word (FAT32)
//       22    2 time of the last write
//       24    2 date of the last write
//       26    2 first cluster, low word
//       28    4 size in bytes
struct fatdirent {
    char name[11];
    uint8_t attr;
    uint8_t ntres;
    uint8_t ctenth;
    uint16_t ctime;
    uint16_t cdate;
    uint16_t adate;
    uint16_t clushi;
    uint16_t wtime;
    uint16_t wdate;
    uint16_t cluslo;
    uint32_t size;
};
static_assert(sizeof(fatdirent) == 32);

#pragma pack(pop)

constexpr uint8_t fat_lfn = 0x0F;     // attribute of a long-name piece
constexpr uint8_t fat_deleted = 0xE5; // first name byte of a deleted entry
constexpr uint8_t fat_kanji = 0x05;   // first name byte standing for 0xE5

// DOS 1.x disks without a BPB, known by the media byte that starts the FAT.
//   media  size  sides x sectors per track (40 cylinders)
struct dos1geom {
    uint8_t media;
    uint16_t sectors;
    uint8_t spc;
    uint16_t rootents;
    uint8_t fatsz;
};
constexpr dos1geom dos1geoms[] = {
    // media  sectors spc root fat
    {0xFE, 320, 1, 64, 1},  // 160K, 1 x 8
    {0xFC, 360, 1, 64, 2},  // 180K, 1 x 9
    {0xFF, 640, 2, 112, 1}, // 320K, 2 x 8
    {0xFD, 720, 2, 112, 2}, // 360K, 2 x 9
};
