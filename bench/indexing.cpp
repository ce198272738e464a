// Benchmark: the add-disks command indexing a folder of 100 floppy images
// (about 50 files each) through a changer in one run - SPACE, Ctrl-F4,
// SPACE, ... on the headless console - beside `mdir -/ -a` over the same
// images, one process per image, as a user's shell loop would run it; and
// the replacement of a large disk whose files all have comments beside the
// first add of the same disk.
#include <algorithm>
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

// One FAT16 image of files in folders of 90, for the replacement figures.
std::string bigimage(const std::string &wd, int files)
{
    std::string tree = wd + "/big" + std::to_string(files), img = tree + ".img";
    std::string cmd = "rm -rf '" + tree + "' && mkdir -p '" + tree + "' && cd '" + tree +
                      "' && for i in $(seq 0 " + std::to_string(files - 1) +
                      "); do d=D$((i / 90)); mkdir -p $d; echo $i > $d/F$i.TXT; done";
    if (sh(cmd) != 0 ||
        sh("rm -f '" + img + "' && mkfs.fat -F 16 -C '" + img + "' 32768 >/dev/null") != 0 ||
        sh(std::string(mt) + "mlabel -i '" + img + "' ::BIG && " + mt + "mcopy -s -i '" + img +
           "' '" + tree + "'/* ::") != 0)
        return "";
    return img;
}

struct spread {
    double min, median, max;
};

spread spreadof(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

// Adds the disk to an empty catalogue, comments every record, and reads it
// again answering Yes to the replacement, reps times. Returns 1 on failure.
int replacefigure(const std::string &wd, int files, int reps)
{
    std::string img = bigimage(wd, files);
    if (img.empty()) {
        fprintf(stderr, "bench_indexing: could not build the %d-file image\n", files);
        return 1;
    }
    setenv("ZORVDRIVES", ("A=" + img).c_str(), 1);
    std::vector<hlkey> keys;
    for (int r = 0; r < reps; r++)
        for (uint16_t k :
             {uint16_t{' '}, uint16_t{'x'}, uint16_t{' '}, uint16_t{'\r'}, uint16_t{'x'}})
            keys.push_back({k, hl_atread});
    pc_initheadless(keys);
    drivemap_reset();
    std::vector<double> first, again;
    for (int r = 0; r < reps; r++) {
        catrelease();
        if (catalloc(16379, 2000, 300) != 0) return 1;
        auto t0 = clk::now();
        diskadd(0, 0);
        auto t1 = clk::now();
        unsigned nf = cat.nf;
        for (unsigned i = 0; i < nf; i++)
            cat.filetab[i].comment = zstrdup("a comment carried over to the new reading");
        auto t2 = clk::now();
        diskadd(0, 0);
        auto t3 = clk::now();
        if (cat.nv != 1 || cat.nf != nf || !cat.filetab[nf - 1].comment) {
            fprintf(stderr, "bench_indexing: the %d-file disk was not replaced\n", files);
            return 1;
        }
        first.push_back(seconds(t0, t1) * 1e3);
        again.push_back(seconds(t2, t3) * 1e3);
    }
    spread a = spreadof(first), b = spreadof(again);
    printf("%d files (%u records), every one commented, %d runs (ms min/median/max)\n", files,
           cat.nf, reps);
    printf("  first add      %8.2f %8.2f %8.2f\n", a.min, a.median, a.max);
    printf("  replace        %8.2f %8.2f %8.2f\n", b.min, b.median, b.max);
    printf("  replace/first add = %.2f\n", b.median / a.median);
    return 0;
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
    if (cat.nv != nimages) return 1;
    // A disk of 16000 files cannot be read again beside itself within the
    // 16379 records of a catalogue; 8000 is the largest that can.
    for (int files : {5401, 8000})
        if (replacefigure(wd, files, 7)) return 1;
    return 0;
}
