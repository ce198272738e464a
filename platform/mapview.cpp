// Scans over mapped bytes of a file, a bus error turned into a failed call.
#include "platform/mapview.h"

#include <csetjmp>
#include <csignal>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

sigjmp_buf busjump;

void onbus(int)
{
    siglongjmp(busjump, 1);
}

} // namespace

bool mapview(int fd, uint64_t off, size_t len, mapscan scan, void *ctx)
{
    if (len == 0) return true;
    // Only bytes the file has now are mapped: past its end every touch is a
    // bus error.
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    if (S_ISREG(st.st_mode) && (off > uint64_t(st.st_size) || len > uint64_t(st.st_size) - off))
        return false;
    auto page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    uint64_t base = off - off % page;
    size_t span = size_t(off - base) + len;
    void *m = mmap(nullptr, span, PROT_READ, MAP_SHARED | MAP_POPULATE, fd, off_t(base));
    if (m == MAP_FAILED) return false;
    struct sigaction bus {
    }, old{};
    bus.sa_handler = onbus;
    sigemptyset(&bus.sa_mask);
    sigaction(SIGBUS, &bus, &old);
    volatile bool whole = false;
    if (sigsetjmp(busjump, 1) == 0) {
        scan(static_cast<const uint8_t *>(m) + (off - base), len, ctx);
        whole = true;
    }
    sigaction(SIGBUS, &old, nullptr);
    munmap(m, span);
    return whole;
}
