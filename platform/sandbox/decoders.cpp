// The decoders' table: the first one to claim an image decodes it. A new
// format joins with one line here (its entry point runs inside the sandbox).
#include "platform/sandbox/decoders.h"

#include "platform/drives/dskimg.h"
#include "platform/drives/flux/flux.h"

// The flux readers go first: they know their images by a magic in a few
// bytes, where the preservation formats' library reads an image whole.
const sbdecoder sb_decoders[] = {
    {"flux images", flux_read, flux_notmine, nullptr},
    {"preservation formats", dskimg_decode, dskimg_notmine, dskimg_prepare},
};
const size_t sb_ndecoders = sizeof sb_decoders / sizeof sb_decoders[0];
