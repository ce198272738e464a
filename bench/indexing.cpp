// Benchmark: the add-disks command indexing a folder of 100 floppy images
// (about 50 files each) through a changer in one run - SPACE, Ctrl-F4,
// SPACE, ... on the headless console - beside `mdir -/ -a` over the same
// images, one process per image, as a user's shell loop would run it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "catalog/catalog.h"
#include "config/config.h"
#include "console/screen.h"
#include "index/diskadd.h"
#include "platform/drivemap.h"
#include "platform/headless.h"
#include "platform/heap.h"
#include "bench/benchdir.h"
#include "console/sysinfo.h"
#include "console/msgbuf.h"

namespace
{

using clk = std::chrono::steady_clock;
constexpr int nimages = 100;
const char *mt = "MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null ";

std::string workdir()
{
    std::string d = benchdir("indexing");
    sh("mkdir -p '" + d + "/images' '" + d + "/tree/UTIL'");
    return d;
}

// One 360K image of 40 root files and 10 in a subdirectory, copied under a
// label of its own for each disk of the folder.
bool makeimages(const std::string &wd)
{
    std::string tree = wd + "/tree";
    std::string cmd = "cd '" + tree +
                      "' && for i in $(seq 1 40); do head -c $((i * 97)) "
                      "/dev/zero > FILE$i.DAT; done && for i in $(seq 1 10); do echo $i > "
                      "UTIL/TOOL$i.COM; done";
    std::string base = wd + "/base.img";
    if (sh(cmd) != 0 || sh("mkfs.fat -C '" + base + "' 360 >/dev/null") != 0 ||
        sh(std::string(mt) + "mcopy -s -i '" + base + "' '" + tree + "'/* ::") != 0)
        return false;
    for (int i = 0; i < nimages; i++) {
        char name[64];
        snprintf(name, sizeof name, "/images/D%03d.img", i);
        std::string img = wd + name;
        if (sh("cp '" + base + "' '" + img + "'") != 0 ||
            sh(std::string(mt) + "mlabel -i '" + img + "' ::DISK" + std::to_string(i)) != 0)
            return false;
    }
    return true;
}

// SPACE for the first disk, then Ctrl-F4 and SPACE for each next one, and a
// key that ends the command.
std::vector<hlkey> script()
{
    std::vector<hlkey> keys = {{' ', hl_atread}};
    for (int i = 1; i < nimages; i++) {
        keys.push_back({0x6100, hl_atread});
        keys.push_back({' ', hl_atread});
    }
    keys.push_back({'x', hl_atread});
    return keys;
}

double seconds(clk::time_point a, clk::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

} // namespace

int main()
{
    std::string wd = workdir();
    if (!makeimages(wd)) {
        fprintf(stderr, "bench_indexing: could not build the images in %s\n", wd.c_str());
        return 1;
    }
    setenv("ZORVDRIVES", ("A=" + wd + "/images/*").c_str(), 1);
    setenv("MTOOLSRC", "/dev/null", 1);
    pc_initheadless(script());
    drivemap_reset();
    coninit();
    msgbuf = static_cast<char *>(zmalloc(msgbufsize));
    sys.today = {1988, 7, 1, 9, 0, 0};
    if (catalloc(16000, 600, 300) != 0) {
        fprintf(stderr, "bench_indexing: no room for the catalogue\n");
        return 1;
    }
    auto t0 = clk::now();
    diskadd(0, 0);
    auto t1 = clk::now();
    for (int i = 0; i < nimages; i++) {
        char name[64];
        snprintf(name, sizeof name, "/images/D%03d.img", i);
        sh(std::string(mt) + "mdir -/ -a -i '" + wd + name + "' :: >/dev/null");
    }
    auto t2 = clk::now();
    double ours = seconds(t0, t1), theirs = seconds(t1, t2);
    printf("indexed %u disks, %u records\n", cat.nv, cat.nf);
    printf("add disks through a changer  %8.1f images/s  (%.3f s)\n", nimages / ours, ours);
    printf("mdir -/ -a, one per image    %8.1f images/s  (%.3f s)\n", nimages / theirs, theirs);
    printf("ratio (ours / mdir)          %8.2f\n", theirs / ours);
    return cat.nv == nimages ? 0 : 1;
}
