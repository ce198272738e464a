// libFuzzer target: the checksum file reader on arbitrary bytes. Every input
// is either refused or read into a table that writes out and reads back to
// the same table, without a crash, a leak or a hang.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catalog/sumfile.h"

namespace
{

bool same(const sumtable &a, const sumtable &b)
{
    if (a.files.size() != b.files.size() || a.disks.size() != b.disks.size()) return false;
    for (size_t i = 0; i < a.files.size(); i++)
        if (a.files[i].key != b.files[i].key || a.files[i].s.crc32 != b.files[i].s.crc32 ||
            a.files[i].s.hassha1 != b.files[i].s.hassha1 ||
            memcmp(a.files[i].s.sha1, b.files[i].s.sha1, 20) != 0)
            return false;
    for (size_t i = 0; i < a.disks.size(); i++)
        if (memcmp(a.disks[i].name, b.disks[i].name, 12) != 0 ||
            a.disks[i].image != b.disks[i].image || a.disks[i].hasimage != b.disks[i].hasimage ||
            memcmp(a.disks[i].stored.sha1, b.disks[i].stored.sha1, 20) != 0)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string in(reinterpret_cast<const char *>(data), size);
    FILE *fp = fmemopen(in.data(), in.size() ? in.size() : 1, "rb");
    if (!fp) return 0;
    if (in.empty()) fseek(fp, 1, SEEK_SET);
    sumtable t;
    int rc = sumread(fp, &t);
    fclose(fp);
    if (rc != 0) return 0;
    char *buf = nullptr;
    size_t len = 0;
    FILE *out = open_memstream(&buf, &len);
    if (sumwrite(out, t) != 0) abort();
    fclose(out);
    FILE *again = fmemopen(buf, len, "rb");
    sumtable back;
    if (sumread(again, &back) != 0 || !same(t, back)) abort();
    fclose(again);
    free(buf);
    return 0;
}
