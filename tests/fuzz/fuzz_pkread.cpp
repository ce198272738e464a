// Fuzz target of the reader of ZIP, LZH, 7Z and TAR members: the first byte
// picks the kind, the rest is written to a scratch folder mapped as drive D:
// and read as the directory scan reads an archive, with its record in place.
// 7Z headers may pack many members into few bytes, so that kind is listed by
// the platform alone, never into the table, whose full state would wait for
// a key.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "catalog/catalog.h"
#include "index/pkread.h"
#include "platform/arc/arclist.h"
#include "platform/dos/dosfile.h"
#include "platform/drives/drivemap.h"
#include "platform/sys/heap.h"
#include "console/msgbuf.h"

namespace
{

std::filesystem::path folder; // the host folder of drive D:

void setup()
{
    const char *dir = getenv("ZORV_FUZZ_DIR");
    folder = dir ? dir : "build/fuzz-tmp/pkread";
    std::filesystem::create_directories(folder);
    std::string map = "D=" + std::filesystem::absolute(folder).string();
    setenv("ZORVDRIVES", map.c_str(), 1);
    setenv("MTOOLSRC", "/dev/null", 1);
    setenv("ZORVARCHIVES", "ZIP,LZH,7Z,TAR", 1);
    drivemap_reset();
    msgbuf = static_cast<char *>(zmalloc(msgbufsize));
    // A ZIP member takes at least 46 bytes of input, an LZH one 22, a TAR
    // one 512: the table never fills up, so no message waits for a key.
    catalloc(16000, 10, 10);
}

int count(const arcentry &e, void *ctx)
{
    if (e.name[12] != '\0') abort();
    ++*static_cast<unsigned *>(ctx);
    return 0;
}

struct kind {
    const char *name, *ext;
    arckind k;
};
constexpr kind kinds[] = {
    {"FUZZ.ZIP", "ZIP", ak_zip},
    {"FUZZ.LZH", "LZH", ak_lzh},
    {"FUZZ.TAR", "TAR", ak_tar},
    {"FUZZ.7Z", "7Z", ak_7z},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = (setup(), true);
    (void)ready;
    if (size < 1 || size > 16000 * 22) return 0;
    const kind &k = kinds[data[0] % 4];
    FILE *fp = fopen((folder / k.name).c_str(), "wb");
    if (!fp) return 0;
    fwrite(data + 1, 1, size - 1, fp);
    fclose(fp);
    if (k.k == ak_7z) {
        FILE *in = dos_fopen("D:\\FUZZ.7Z", "rb");
        if (!in) return 0;
        unsigned n = 0;
        arclist(in, k.k, 100000, count, &n);
        fclose(in);
        if (n > 100000) abort();
        return 0;
    }
    cat.nf = 0;
    filerec &r = cat.filetab[cat.nf++];
    r = filerec{};
    snprintf(r.name, sizeof r.name, "FUZZ");
    snprintf(r.ext, sizeof r.ext, "%s", k.ext);
    pkread("D:\\*.*", k.name, k.k);
    // Every member links back to the archive and stays inside the table.
    for (unsigned i = 1; i < cat.nf; i++)
        if (cat.filetab[i].sub != 0 || !(cat.filetab[i].disk & arcmember)) abort();
    return 0;
}
