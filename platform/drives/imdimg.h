// ImageDisk (.IMD) images: the tracks of a diskette as they were read, each
// with its sector numbering and the state of every sector, laid out again
// as the DOS sectors of a memdisk. Runs in the decoder process.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/drives/memdisk.h"
#include "platform/drives/secplan.h"

// Returned when the bytes do not start as an ImageDisk image.
constexpr int imdimg_notmine = 1;

// Do the n bytes at b (an image's first bytes) start as an ImageDisk image?
bool imdimg_known(const uint8_t *b, size_t n);

// The largest ImageDisk file read (a disk of 100 cylinders, two heads and
// 63 sectors of 1024 bytes stored plainly is under 13 MB).
constexpr uint64_t imdimg_maxfile = 16u << 20;

// Plans the disk of the image in [b, b + n) (where each sector lies in the
// bytes): 0, imdimg_notmine, or 0207h, as imdimg_decode.
int imdimg_plan(const uint8_t *b, size_t n, secplan *out);

// Decodes the image in [b, b + n) into *out, cylinder by cylinder, head by
// head, sector by sector (numbered from 1): 0, imdimg_notmine, or 0207h when
// the image is damaged (cut short, a bad mode, size code or record), its
// sector size is not a DOS one, or no sector of it reads. Sectors recorded
// with a data error read as CRC errors, missing and unavailable ones as
// not found.
int imdimg_decode(const uint8_t *b, size_t n, memdisk *out);

// Plans the disk of the image on fd (read-only, a regular file): the
// decoder process's entry, whose plan the program lays out from the file.
int imdimg_planfd(int fd, secplan *out);
