// libFuzzer target: the 7z header reader on arbitrary bytes, as they come
// and with the signature header's and next header's CRCs made to fit (so
// that mutations reach the header's parser): every input is read or refused
// without a crash, a hang, a read outside it or an allocation beyond it.
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/arc/sevenzcrc.h"

namespace
{

void readone(std::string &in)
{
    FILE *fp = fmemopen(in.data(), in.size() ? in.size() : 1, "rb");
    if (!fp) return;
    std::vector<zipcrc> out;
    sevenz_crcs(fp, &out);
    fclose(fp);
}

uint64_t le64(const unsigned char *p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; i--)
        v = v << 8 | p[i];
    return v;
}

void putle32(unsigned char *p, unsigned long v)
{
    for (int i = 0; i < 4; i++)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string in(reinterpret_cast<const char *>(data), size);
    readone(in);
    if (size < 32) return 0;
    unsigned char *p = reinterpret_cast<unsigned char *>(in.data());
    uint64_t off = le64(p + 12), len = le64(p + 20);
    if (off <= size - 32 && len <= size - 32 - off)
        putle32(p + 28, crc32(0, p + 32 + off, static_cast<uInt>(len)));
    putle32(p + 8, crc32(0, p + 12, 20));
    readone(in);
    return 0;
}
