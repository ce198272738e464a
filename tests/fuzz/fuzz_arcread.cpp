// Fuzz target of the .ARC reader: a mutated archive is written to a scratch
// folder mapped as drive D: and read as the directory scan reads one, with
// its record in place and room in the tables for every member it may hold.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "catalog/catalog.h"
#include "index/arcread.h"
#include "platform/drives/drivemap.h"
#include "platform/sys/heap.h"
#include "console/msgbuf.h"

namespace
{

std::string archive; // host path of the archive under test

void setup()
{
    const char *dir = getenv("ZORV_FUZZ_DIR");
    std::filesystem::path p = dir ? dir : "build/fuzz-tmp/arcread";
    std::filesystem::create_directories(p);
    archive = (p / "FUZZ.ARC").string();
    std::string map = "D=" + std::filesystem::absolute(p).string();
    setenv("ZORVDRIVES", map.c_str(), 1);
    setenv("MTOOLSRC", "/dev/null", 1);
    drivemap_reset();
    msgbuf = static_cast<char *>(zmalloc(msgbufsize));
    // A member takes at least 30 bytes of input: the table never fills up,
    // so no message waits for a key.
    catalloc(16000, 10, 10);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = (setup(), true);
    (void)ready;
    if (size > 16000 * 29) return 0;
    FILE *fp = fopen(archive.c_str(), "wb");
    if (!fp) return 0;
    fwrite(data, 1, size, fp);
    fclose(fp);
    cat.nf = 0;
    filerec &r = cat.filetab[cat.nf++];
    r = filerec{};
    snprintf(r.name, sizeof r.name, "FUZZ");
    snprintf(r.ext, sizeof r.ext, "ARC");
    arcread("D:\\*.*", "FUZZ.ARC");
    // Every member links back to the archive and stays inside the table.
    for (unsigned i = 1; i < cat.nf; i++)
        if (cat.filetab[i].sub != 0 || !(cat.filetab[i].disk & arcmember)) abort();
    return 0;
}
