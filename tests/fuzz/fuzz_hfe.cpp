// Fuzz target of the HFE reader: the bytes after the "HXCPICFE" magic are
// the rest of an image, decoded as a drive's first use would.
#include <cstdint>
#include <string>

#include "platform/drives/flux/flux.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string img = "HXCPICFE" + std::string(reinterpret_cast<const char *>(data), size);
    memdisk d;
    flux_readmem(reinterpret_cast<const uint8_t *>(img.data()), img.size(), &d);
    return 0;
}
