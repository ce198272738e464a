// The checksums of a disk's image: the stored file whole, and the sector
// bytes the disk reads as. Safe on a worker thread: nothing but the host file
// and the bytes the image record holds is touched.
#pragma once
#include "platform/drives/drvsrc.h"
#include "platform/sys/hash.h"

struct imagesums {
    sums stored;  // CRC-32, MD5 and SHA-1 of the file as stored
    sums sectors; // the same of the sector bytes
};

// Both sums, each in one pass over its bytes (one pass in all when the sector
// bytes are the whole stored file): 0, or the errno that ended a read.
int image_sums(const imageinfo &img, imagesums *out);
