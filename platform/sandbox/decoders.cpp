// The decoders' table: the first one to claim an image decodes it. A new
// format joins with one line here (its entry point runs inside the sandbox).
#include "platform/sandbox/decoders.h"

#include "platform/drives/dskimg.h"
#include "platform/drives/flux/flux.h"
#include "platform/drives/imdimg.h"

// The preservation formats' library goes last: it reads an image whole
// before it knows it, where the others know theirs by a few bytes.
const sbdecoder sb_decoders[] = {
    {"ImageDisk images", nullptr, imdimg_notmine, nullptr, imdimg_planfd},
    {"flux images", flux_read, flux_notmine, nullptr},
    {"preservation formats", dskimg_decode, dskimg_notmine, dskimg_prepare},
};
const size_t sb_ndecoders = sizeof sb_decoders / sizeof sb_decoders[0];
