// Shared set-up of the file-reader fuzz targets: the emulated PC without a
// terminal, whose key reads always find Enter, so a message that waits for a
// key never blocks; output lands in video memory only.
#pragma once
#include <cstdint>
#include <cstdio>

#include "catalog/catalog.h"
#include "config/config.h"
#include "console/screen.h"
#include "platform/term/headless.h"
#include "platform/sys/heap.h"
#include "platform/term/keyq.h"
#include "console/msgbuf.h"

namespace fuzzcon
{

inline void enterforever()
{
    kq_push(13);
}

inline void start()
{
    pc_initheadless({});
    keysource src;
    src.wait = enterforever;
    kq_setsource(src);
    coninit();
    if (!msgbuf) msgbuf = static_cast<char *>(zcalloc(msgbufsize, 1));
}

// A read-only stream over the bytes (an empty input reads as an empty file).
inline FILE *open(const uint8_t *data, size_t size)
{
    if (size == 0) return fopen("/dev/null", "rb");
    return fmemopen(const_cast<uint8_t *>(data), size, "rb");
}

// The bytes a writer produces, in a malloc'd buffer the caller frees.
template <class W> inline bool capture(W write, char **buf, size_t *n)
{
    FILE *fp = open_memstream(buf, n);
    int rc = write(fp);
    fclose(fp);
    return rc == 0;
}

} // namespace fuzzcon
