// Disk images in preservation formats (TeleDisk, CopyQM, CPCEMU and the rest
// the disk-image library identifies, and ImageDisk through imdimg.h), read
// whole into memory by the decoder process.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/drives/memdisk.h"

// Returned when no preservation format claims the file.
constexpr int dskimg_notmine = 1;

// The largest medium read through the library; a bigger claimed geometry is bad media.
constexpr uint64_t dskimg_maxbytes = 64u << 20;

// Decodes the image on fd in this process (the decoder process runs it):
// every logical sector, in DOS order (cylinder,
// then head, then sector), into *out with the unreadable ones marked: 0,
// dskimg_notmine, or an absolute-read error code (0207h when a format
// claims the file but its geometry is unusable or no sector can be read).
int dskimg_decode(int fd, memdisk *out);

// Reads the library's geometry files (it reads them by name at first use).
void dskimg_prepare();

// The same for the image file at path, decoded in the decoder process.
int dskimg_read(const std::string &path, memdisk *out);

// The same for the image file open on fd (read-only: the descriptor is
// lent to the decoder process). With mayplan false the image is known not
// to be one whose answer is a plan (see sandbox_decode).
int dskimg_readfd(int fd, memdisk *out, bool mayplan = true);

// The same for an image already in memory.
int dskimg_readmem(const std::vector<uint8_t> &bytes, memdisk *out);
