// Benchmark: the add-disks command reading a disk that holds one .ZIP of
// 5000 members with the archive setting on (every member catalogued from the
// central directory), beside the same disk with the setting off, `zipinfo -T`
// started directly on the same archive as a host file (the anchor), and a
// plain pread of the archive's bytes (the floor).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bench/benchdir.h"
#include "bench/benchdisk.h"
#include "bench/benchpty.h"
#include "catalog/catalog.h"
#include "config/config.h"
#include "console/msgbuf.h"
#include "console/screen.h"
#include "console/sysinfo.h"
#include "index/diskadd.h"
#include "platform/drives/drivemap.h"
#include "platform/term/headless.h"
#include "platform/sys/heap.h"

namespace
{

using clk = std::chrono::steady_clock;
constexpr int members = 5000, reps = 9;
const char *mt = "MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null ";

// The archive (zip -r of 5000 small files with long names in 50 folders)
// and a FAT16 image holding it. Returns the image's path, or "".
std::string makedisk(const std::string &wd)
{
    std::string tree = wd + "/tree", img = wd + "/zip.img";
    std::string cmd = "mkdir -p '" + tree + "' && cd '" + tree + "' && for i in $(seq 0 " +
                      std::to_string(members - 1) +
                      "); do d=\"Folder $((i / 100))\"; mkdir -p \"$d\"; echo \"member $i\" > "
                      "\"$d/Member file number $i.txt\"; done && zip -q -r ../BIG.ZIP .";
    if (sh(cmd) != 0 || sh("mkfs.fat -F 16 -C '" + img + "' 32768 >/dev/null") != 0 ||
        sh(std::string(mt) + "mlabel -i '" + img + "' ::ZIPS && " + mt + "mcopy -i '" + img +
           "' '" + wd + "/BIG.ZIP' ::") != 0)
        return "";
    return img;
}

// One reading of the disk with the setting as given; its time in ms, or -1
// when the members are not all there.
double reading(int arcinfo)
{
    catrelease();
    if (catalloc(16379, 600, 300) != 0) return -1;
    cfg.arcinfo = arcinfo;
    auto t0 = clk::now();
    diskadd(0, 0);
    auto t1 = clk::now();
    unsigned want = arcinfo ? 2 + members : 2;
    return cat.nv == 1 && cat.nf == want ? msbetween(t0, t1) : -1;
}

// zipinfo -T (each member with its date and time) on the host file, started without a shell, output
// discarded.
double zipinfo(const std::string &zip)
{
    auto t0 = clk::now();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        execlp("zipinfo", "zipinfo", "-T", zip.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    auto t1 = clk::now();
    return WIFEXITED(st) && WEXITSTATUS(st) == 0 ? msbetween(t0, t1) : -1;
}

// The archive's bytes read whole with pread.
double floorread(const std::string &zip)
{
    auto t0 = clk::now();
    int fd = open(zip.c_str(), O_RDONLY);
    if (fd < 0) return -1;
    static char buf[1 << 16];
    off_t at = 0;
    for (ssize_t n; (n = pread(fd, buf, sizeof buf, at)) > 0;)
        at += n;
    close(fd);
    return msbetween(t0, clk::now());
}

} // namespace

int main()
{
    std::string wd = benchdir("archives");
    std::string img = makedisk(wd);
    if (img.empty()) {
        fprintf(stderr, "bench_archives: could not build the disk in %s\n", wd.c_str());
        return 1;
    }
    std::string zip = wd + "/BIG.ZIP";
    setenv("ZORVDRIVES", ("A=" + img).c_str(), 1);
    setenv("MTOOLSRC", "/dev/null", 1);
    unsetenv("ZORVARCHIVES");
    std::vector<hlkey> keys;
    for (int r = 0; r < 2 * reps; r++)
        for (uint16_t k : {uint16_t{' '}, uint16_t{'x'}})
            keys.push_back({k, hl_atread});
    pc_initheadless(keys);
    drivemap_reset();
    coninit();
    msgbuf = static_cast<char *>(zmalloc(msgbufsize));
    sys.today = {1988, 7, 1, 9, 0, 0};
    std::vector<double> with, without, anchor, floor;
    for (int r = 0; r < reps; r++) {
        with.push_back(reading(1));
        without.push_back(reading(0));
        anchor.push_back(zipinfo(zip));
        floor.push_back(floorread(zip));
        if (with.back() < 0 || without.back() < 0 || anchor.back() < 0 || floor.back() < 0) {
            fprintf(stderr, "bench_archives: a run failed\n");
            return 1;
        }
    }
    spread a = spreadof(with), b = spreadof(without), c = spreadof(anchor), d = spreadof(floor);
    printf("a FAT16 disk holding one .ZIP of %d members, %d runs (ms min/median/max)\n", members,
           reps);
    printrow("add disk, archive setting on", a);
    printrow("add disk, archive setting off", b);
    printrow("zipinfo -T on the host file (anchor)", c);
    printrow("pread of the archive's bytes (floor)", d);
    printf("  ours/zipinfo = %.2f (below 1: ours is faster)\n", a.median / c.median);
    printf("  ours/floor = %.1f (how far above reading the bytes)\n", a.median / d.median);
    return 0;
}
