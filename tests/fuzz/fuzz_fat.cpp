// Fuzz target of the FAT reader: a mutated image is mounted as drive A: and
// read the way the program reads disks - sector 1, free space, the label,
// every directory with find first/next, every file to its end - and now and
// then labelled.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/dos/dosdisk.h"
#include "platform/dos/dosfile.h"
#include "platform/drives/drivemap.h"

namespace
{

void readfile(const std::string &name)
{
    FILE *fp = dos_fopen(name.c_str(), "rb");
    if (!fp) return;
    char buf[4096];
    for (int i = 0; i < 64 && fread(buf, 1, sizeof buf, fp) == sizeof buf; i++)
        ;
    fclose(fp);
}

void walk(const std::string &dir, int depth)
{
    std::vector<std::string> subs;
    dosdta d{};
    dos_setdta(&d);
    int n = 0;
    for (int rc = dos_findfirst((dir + "*.*").c_str(), 0x37); rc == 0 && n < 5000;
         rc = dos_findnext(), n++) {
        std::string name = d.name;
        if (name == "." || name == "..") continue;
        if (d.attr & fa_dir)
            subs.push_back(name);
        else if (!(d.attr & fa_label))
            readfile(dir + name);
    }
    if (depth < 12)
        for (auto &s : subs)
            walk(dir + s + "\\", depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int fd = memfd_create("fatimage", 0);
    if (fd < 0 || write(fd, data, size) != ssize_t(size)) {
        if (fd >= 0) close(fd);
        return 0;
    }
    std::string map = "A=/proc/self/fd/" + std::to_string(fd) + ";B=";
    setenv("ZORVDRIVES", map.c_str(), 1);
    setenv("MTOOLSRC", "/dev/null", 1);
    drivemap_reset();
    char sec[1024];
    dos_absread(0, 1, sec);
    dos_getfree(1);
    uint8_t work[88] = {};
    uint8_t *fcb = work + 44;
    fcb[0] = 0xFF;
    fcb[6] = fa_label;
    fcb[7] = 1;
    for (int i = 0; i < 11; i++)
        fcb[8 + i] = '?';
    dos_setdta(work);
    int haslabel = dos_fcbfind(fcb) == 0;
    walk("A:\\", 0);
    if (size > 0 && (data[size - 1] & 7) == 0) { // sometimes a label write too
        for (int i = 0; i < 11; i++)
            fcb[8 + i] = fcb[24 + i] = static_cast<uint8_t>("FUZZLABEL  "[i]);
        if (haslabel)
            memset(fcb + 8, '?', 11), dos_fcbrename(fcb);
        else
            dos_fcbcreate(fcb);
    }
    drivemap_reset();
    close(fd);
    return 0;
}
