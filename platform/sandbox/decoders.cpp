// The decoders' table: the first one to claim an image decodes it. A new
// format joins with one line here (its entry point runs inside the sandbox).
#include "platform/sandbox/decoders.h"

#include "platform/drives/dskimg.h"
#include "platform/drives/flux/flux.h"
#include "platform/drives/imdimg.h"

const sbdecoder sb_decoders[] = {
    {"ImageDisk images", nullptr, imdimg_notmine, nullptr, imdimg_planfd},
    {"preservation formats", dskimg_decode, dskimg_notmine, dskimg_prepare},
    {"flux images", flux_read, flux_notmine, nullptr},
};
const size_t sb_ndecoders = sizeof sb_decoders / sizeof sb_decoders[0];
