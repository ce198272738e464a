// The image decoders the decoder process runs, tried in turn on each image.
#pragma once
#include <cstddef>

#include "platform/drives/memdisk.h"
#include "platform/drives/secplan.h"

struct sbdecoder {
    const char *name;
    // Decodes the image on fd (read-only, positioned anywhere) into *out:
    // 0, notmine, or an absolute-read error code.
    int (*read)(int fd, memdisk *out);
    int notmine;
    // Run once before the filter is loaded (may be null): whatever the
    // decoder's library reads by name at first use, read now.
    void (*prepare)();
    // Instead of read (which is null then), for formats whose sectors lie
    // whole in the file: only where each sector lies, which the program
    // lays out from the file itself (one copy of the sectors, none of
    // them through the socket). Returns as read does.
    int (*plan)(int fd, secplan *out) = nullptr;
};

extern const sbdecoder sb_decoders[];
extern const size_t sb_ndecoders;

// A name that opens the image on fd, for decoders whose library opens
// images by name: inside the decoder process the only name it may open.
const char *sb_fdname(int fd);
