// The image decoders the decoder process runs, tried in turn on each image.
#pragma once
#include <cstddef>

#include "platform/drives/memdisk.h"

struct sbdecoder {
    const char *name;
    // Decodes the image on fd (read-only, positioned anywhere) into *out:
    // 0, notmine, or an absolute-read error code.
    int (*read)(int fd, memdisk *out);
    int notmine;
    // Run once before the filter is loaded (may be null): whatever the
    // decoder's library reads by name at first use, read now.
    void (*prepare)();
};

extern const sbdecoder sb_decoders[];
extern const size_t sb_ndecoders;

// A name that opens the image on fd, for decoders whose library opens
// images by name: inside the decoder process the only name it may open.
const char *sb_fdname(int fd);
