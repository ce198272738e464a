// Fuzz target of the converted-image sources: the bytes are drive A: (a
// preservation-format, gzip or archive image, or anything else) and are read
// the way indexing starts a disk - ready, the root's entries, free space,
// the label - and, for a changer, the next image too.
#include <cstdint>
#include <cstdlib>
#include <pthread.h>
#include <sanitizer/common_interface_defs.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/dos/dosdisk.h"
#include "platform/drives/drivemap.h"

namespace
{

void readdisk()
{
    char sec[1024];
    dos_absread(0, 0, sec);
    dosdta d{};
    dos_setdta(&d);
    int n = 0;
    for (int rc = dos_findfirst("A:\\*.*", 0x3F); rc == 0 && n < 5000; rc = dos_findnext())
        n++;
    dos_getfree(1);
}

// The disk-image library decodes in the decoder process (forked from this
// one), where its own memory faults are caught by the sanitizer and end
// that process only (the program then answers bad media and starts a new
// one): such a death leaves no crash input behind.
void quietdeath()
{
    _exit(1);
}

void inchild()
{
    __sanitizer_set_death_callback(quietdeath);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    pthread_atfork(nullptr, nullptr, inchild);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int fd = memfd_create("packedimage", 0);
    if (fd < 0 || write(fd, data, size) != ssize_t(size)) {
        if (fd >= 0) close(fd);
        return 0;
    }
    std::string map = "A=/proc/self/fd/" + std::to_string(fd) + ";B=";
    setenv("ZORVDRIVES", map.c_str(), 1);
    setenv("MTOOLSRC", "/dev/null", 1);
    drivemap_reset();
    readdisk();
    drivemap_nextimage();
    readdisk();
    drivemap_reset();
    close(fd);
    return 0;
}
