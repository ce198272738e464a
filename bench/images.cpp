// Benchmark: the add-disks command indexing 100 ImageDisk images through a
// changer beside the same 100 disks as raw images, in one run each on the
// headless console (SPACE, Ctrl-F4, SPACE, ...), with `mdir -/ -a` started
// directly on each raw image as the anchor and a plain pread of the raw
// images' bytes as the floor. Beside them, the ImageDisk reader's own
// decoding of the 100 images in this process (no decoder process): what
// the format costs before any sandbox; and the same through the decoder
// process without mounting: what the sandbox adds.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/benchdir.h"
#include "bench/benchdisk.h"
#include "bench/benchpty.h"
#include "platform/drives/dskimg.h"
#include "platform/drives/imdimg.h"

namespace
{

using clk = std::chrono::steady_clock;
constexpr int nimages = 100;
constexpr int reps = 15;
constexpr unsigned recsperdisk = 52; // two ID records, 40 + 10 files
const char *mt = "MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null ";

// 100 360K disks of 40 root files and 10 in a subdirectory, each under its
// own label (52 records: two ID records, 50 files), as raw images and converted by dsktrans into
// ImageDisk.
bool makeimages(const std::string &wd)
{
    std::string tree = wd + "/tree", base = wd + "/base.img";
    std::string cmd = "mkdir -p '" + wd + "/raw' '" + wd + "/imd' '" + tree + "/UTIL' && cd '" +
                      tree +
                      "' && for i in $(seq 1 40); do head -c $((i * 97)) /dev/urandom > "
                      "FILE$i.DAT; done && for i in $(seq 1 10); do echo $i > UTIL/TOOL$i.COM; "
                      "done";
    if (sh(cmd) != 0 || sh("mkfs.fat -C '" + base + "' 360 >/dev/null") != 0 ||
        sh(std::string(mt) + "mcopy -s -i '" + base + "' '" + tree + "'/* ::") != 0)
        return false;
    for (int i = 0; i < nimages; i++) {
        std::string raw = imgname(wd, "raw", i, "img"), imd = imgname(wd, "imd", i, "imd");
        if (sh("cp '" + base + "' '" + raw + "'") != 0 ||
            sh(std::string(mt) + "mlabel -i '" + raw + "' ::DISK" + std::to_string(i)) != 0 ||
            sh("dsktrans -itype raw '" + raw + "' -otype imd '" + imd + "' >/dev/null 2>&1") != 0)
            return false;
    }
    return true;
}

// The ImageDisk images decoded by the reader in this process.
double inprocess(const std::string &wd)
{
    auto t0 = clk::now();
    for (int i = 0; i < nimages; i++) {
        int fd = open(imgname(wd, "imd", i, "imd").c_str(), O_RDONLY);
        memdisk d;
        secplan p;
        int rc = fd < 0 ? -1 : imdimg_planfd(fd, &p);
        if (rc == 0) rc = secplan_applyfd(p, fd, &d);
        if (fd >= 0) close(fd);
        if (rc != 0 || d.bytes.size() != 368640) return -1;
    }
    return msbetween(t0, clk::now());
}

// The ImageDisk images decoded in the decoder process, not mounted.
double viasandbox(const std::string &wd)
{
    auto t0 = clk::now();
    for (int i = 0; i < nimages; i++) {
        memdisk d;
        if (dskimg_read(imgname(wd, "imd", i, "imd"), &d) != 0 || d.bytes.size() != 368640)
            return -1;
    }
    return msbetween(t0, clk::now());
}

} // namespace

// With the argument "profile" only the ImageDisk changer runs, 200 times
// (or as many as a second argument says), for a profiler.
int main(int argc, char **argv)
{
    std::string wd = benchdir("images");
    if (!makeimages(wd)) {
        fprintf(stderr, "bench_images: could not build the images in %s\n", wd.c_str());
        return 1;
    }
    setenv("MTOOLSRC", "/dev/null", 1);
    if (argc > 1 && std::string(argv[1]) == "profile") {
        int runs = argc > 2 ? atoi(argv[2]) : 200;
        for (int r = 0; r < runs; r++)
            if (changerrun(wd + "/imd", nimages, recsperdisk) < 0) return 1;
        return 0;
    }
    std::vector<double> raw, imd, anchor, flr, lib, sb;
    for (int r = 0; r < reps; r++) {
        double a = changerrun(wd + "/raw", nimages, recsperdisk),
               b = changerrun(wd + "/imd", nimages, recsperdisk), c = mdirall(wd, nimages),
               d = preadall(wd, "raw", "img", nimages);
        if (a < 0 || b < 0 || c < 0 || d < 0) {
            fprintf(stderr,
                    "bench_images: a run failed (raw %.1f, imd %.1f, mdir %.1f, "
                    "pread %.1f)\n",
                    a, b, c, d);
            return 1;
        }
        double e = inprocess(wd), f = viasandbox(wd);
        if (e < 0 || f < 0) {
            fprintf(stderr,
                    "bench_images: the reader could not decode an image (in-process "
                    "%.1f, decoder process %.1f)\n",
                    e, f);
            return 1;
        }
        raw.push_back(a), imd.push_back(b), anchor.push_back(c), flr.push_back(d), lib.push_back(e);
        sb.push_back(f);
    }
    spread sr = spreadof(raw), si = spreadof(imd), sa = spreadof(anchor), sf = spreadof(flr),
           sl = spreadof(lib);
    printf("%d disks of %u records each, %d runs (ms for all disks, min/median/max)\n", nimages,
           recsperdisk, reps);
    printrow("add disks, ImageDisk changer", si);
    printrow("add disks, raw changer", sr);
    printrow("mdir -/ -a started directly, raw", sa);
    printrow("pread of the raw images (floor)", sf);
    printrow("ImageDisk reader alone, in-process", sl);
    printrow("the same in the decoder process", spreadof(sb));
    printf("  imd/raw = %.2f\n", si.median / sr.median);
    printf("  raw/mdir = %.2f\n", sr.median / sa.median);
    printf("  imd/floor = %.2f\n", si.median / sf.median);
    printf("  reader-in-process/raw = %.2f\n", sl.median / sr.median);
    return 0;
}
