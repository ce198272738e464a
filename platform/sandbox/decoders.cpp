// The decoders' table: the first one to claim an image decodes it. A new
// format joins with one line here (its entry point runs inside the sandbox).
#include "platform/sandbox/decoders.h"

#include "platform/drives/dskimg.h"

const sbdecoder sb_decoders[] = {
    {"preservation formats", dskimg_decode, dskimg_notmine, dskimg_prepare},
};
const size_t sb_ndecoders = sizeof sb_decoders / sizeof sb_decoders[0];
