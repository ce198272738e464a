// Benchmark: the add-disks command over a changer of 10 1.44 MB disks
// recorded as 3-revolution SuperCard Pro flux images, and as HFE images,
// beside the same disks as raw images, `mdir -/ -a` started directly on
// each raw image (what a user who converted them first would run), and
// plain preads of the flux files' bytes hot in the page cache (the floor).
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
#include "tests/fixtures/fluxenc.h"

namespace
{

constexpr int nimages = 10;
constexpr int reps = 5;
constexpr unsigned recsperdisk = 62; // two ID records, 50 + 10 files
const char *mt = "MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null ";

// 10 1.44 MB disks nearly full (50 root files, 10 in a subdirectory), each
// under its own label, raw and recorded as SCP (3 revolutions, 60 ns of
// jitter, a drive 1 % fast) and HFE.
bool makeimages(const std::string &wd)
{
    std::string tree = wd + "/tree", base = wd + "/base.img";
    std::string cmd = "mkdir -p '" + wd + "/raw' '" + wd + "/scp' '" + wd + "/hfe' '" + tree +
                      "/UTIL' && cd '" + tree +
                      "' && for i in $(seq 1 50); do head -c $((i * 1000)) /dev/urandom > "
                      "FILE$i.DAT; done && for i in $(seq 1 10); do echo $i > UTIL/TOOL$i.COM; "
                      "done";
    if (sh(cmd) != 0 || sh(std::string(mt) + "mformat -C -i '" + base + "' -f 1440 ::") != 0 ||
        sh(std::string(mt) + "mcopy -s -i '" + base + "' '" + tree + "'/* ::") != 0)
        return false;
    fx::fluxopts scp{.revs = 3, .jitter = 60, .speed = 1.01};
    for (int i = 0; i < nimages; i++) {
        std::string raw = imgname(wd, "raw", i, "img");
        if (sh("cp '" + base + "' '" + raw + "'") != 0 ||
            sh(std::string(mt) + "mlabel -i '" + raw + "' ::DISK" + std::to_string(i)) != 0 ||
            fx::writescp(raw, imgname(wd, "scp", i, "scp"), scp).empty() ||
            fx::writehfe(raw, imgname(wd, "hfe", i, "hfe"), {}).empty())
            return false;
    }
    return true;
}

} // namespace

// With the argument "profile" only the HFE changer runs, 300 times, for a
// profiler.
int main(int argc, char **argv)
{
    std::string wd = benchdir("flux");
    if (!makeimages(wd)) {
        fprintf(stderr, "bench_flux: could not build the images in %s\n", wd.c_str());
        return 1;
    }
    setenv("MTOOLSRC", "/dev/null", 1);
    if (argc > 1 && std::string(argv[1]) == "profile") {
        for (int r = 0; r < 300; r++)
            if (changerrun(wd + "/hfe", nimages, recsperdisk) < 0) return 1;
        return 0;
    }
    std::vector<double> scp, hfe, raw, anchor, fscp, fhfe;
    for (int r = 0; r < reps; r++) {
        double a = changerrun(wd + "/scp", nimages, recsperdisk),
               b = changerrun(wd + "/hfe", nimages, recsperdisk),
               c = changerrun(wd + "/raw", nimages, recsperdisk);
        double d = mdirall(wd, nimages), e = preadall(wd, "scp", "scp", nimages),
               f = preadall(wd, "hfe", "hfe", nimages);
        if (a < 0 || b < 0 || c < 0 || d < 0 || e < 0 || f < 0) {
            fprintf(stderr,
                    "bench_flux: a run failed (scp %.1f, hfe %.1f, raw %.1f, mdir %.1f, "
                    "pread %.1f %.1f)\n",
                    a, b, c, d, e, f);
            return 1;
        }
        scp.push_back(a), hfe.push_back(b), raw.push_back(c), anchor.push_back(d);
        fscp.push_back(e), fhfe.push_back(f);
    }
    spread ss = spreadof(scp), sh_ = spreadof(hfe), sr = spreadof(raw), sa = spreadof(anchor),
           fs = spreadof(fscp), fh = spreadof(fhfe);
    printf("%d disks of 1.44 MB, %u records each, %d runs (ms for all disks, min/median/max)\n",
           nimages, recsperdisk, reps);
    printrow("add disks, SCP changer (3 revolutions)", ss);
    printrow("add disks, HFE changer", sh_);
    printrow("add disks, raw changer", sr);
    printrow("mdir -/ -a started directly, raw (anchor)", sa);
    printrow("pread of the SCP files' bytes (floor)", fs);
    printrow("pread of the HFE files' bytes (floor)", fh);
    printf("  scp/floor = %.1f (times the plain read of the SCP files)\n", ss.median / fs.median);
    printf("  hfe/floor = %.1f (times the plain read of the HFE files)\n", sh_.median / fh.median);
    printf("  scp/mdir = %.2f (above 1: ours is slower than mdir on the converted images)\n",
           ss.median / sa.median);
    printf("  scp per disk = %.1f ms (median)\n", ss.median / nimages);
    return 0;
}
