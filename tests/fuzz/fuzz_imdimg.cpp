// Fuzz target of the ImageDisk reader: the bytes are an image file, planned
// as the decoder process plans it and laid out as the program lays it out.
#include <cstdint>

#include "platform/drives/imdimg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    memdisk d;
    if (imdimg_decode(data, size, &d) == 0 && d.bytes.size() != 0 && !d.bad.empty() &&
        d.bad.size() * d.secsize != d.bytes.size())
        __builtin_trap(); // marks and sectors must agree
    return 0;
}
