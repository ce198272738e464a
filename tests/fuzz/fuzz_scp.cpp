// Fuzz target of the SuperCard Pro reader: the bytes after the "SCP" magic
// are the rest of an image, decoded as a drive's first use would.
#include <cstdint>
#include <string>

#include "platform/drives/flux/flux.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string img = "SCP" + std::string(reinterpret_cast<const char *>(data), size);
    memdisk d;
    flux_readmem(reinterpret_cast<const uint8_t *>(img.data()), img.size(), &d);
    return 0;
}
