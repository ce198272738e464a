// libFuzzer target: the ZIP central directory reader on arbitrary bytes:
// every input is read or refused without a crash, a hang or a read outside it.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/arc/zipcrc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string in(reinterpret_cast<const char *>(data), size);
    FILE *fp = fmemopen(in.data(), in.size() ? in.size() : 1, "rb");
    if (!fp) return 0;
    std::vector<zipcrc> out;
    zip_crcs(fp, &out);
    fclose(fp);
    return 0;
}
