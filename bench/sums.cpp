// Benchmark of the checksums: 100 full 1.44 MB floppy images (ten files of
// random bytes each, two of them in a subdirectory), catalogued once by the
// add-disks command in this process. Then, as whole processes hot in the page
// cache: `zorv add --sums` of the 100 images into a new database (each disk
// scanned, every file read through its FAT chain and hashed, every image
// hashed), `zorv add` alone for what the sums add to it, `zorv sums` of the
// catalogued disks and `zorv verify` of the same, each beside `sha1sum` over
// the same 100 image files (the anchor: the same bytes read and hashed once)
// and a plain read of them (the floor).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/benchdir.h"
#include "bench/benchproc.h"
#include "bench/benchdisk.h"
#include "bench/benchpty.h"
#include "catalog/database.h"

namespace
{

constexpr int nimages = 100, runs = 7;
const char *mt = "MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null ";

std::string imagename(const std::string &wd, int i)
{
    char name[64];
    snprintf(name, sizeof name, "/images/S%03d.img", i);
    return wd + name;
}

// Fills each image nearly to the last cluster with files of random bytes.
bool makeimages(const std::string &wd)
{
    for (int i = 0; i < nimages; i++) {
        std::string img = imagename(wd, i), tree = wd + "/tree";
        std::string cmd =
            "rm -rf '" + tree + "' && mkdir -p '" + tree + "/SUB' && cd '" + tree +
            "' && for k in 1 2 3 4 5 6 7 8; do head -c $((150000 + k * 1111)) /dev/urandom > "
            "FILE$k.BIN; done && head -c 70000 /dev/urandom > SUB/A.DAT && head -c 33333 "
            "/dev/urandom > SUB/B.DAT";
        if (sh(cmd) != 0 || sh("mkfs.fat -C '" + img + "' 1440 >/dev/null") != 0 ||
            sh(std::string(mt) + "mlabel -i '" + img + "' ::SUMS" + std::to_string(i)) != 0 ||
            sh(std::string(mt) + "mcopy -s -i '" + img + "' '" + tree + "'/* ::") != 0)
            return false;
    }
    return true;
}

// The 100 disks catalogued by A through a changer and saved as wd/T.DIR.
bool catalogued(const std::string &wd)
{
    setenv("ZORVDRIVES", ("A=" + wd + "/images/*").c_str(), 1);
    headlessadd(addkeys(nimages, 1));
    if (addrun(nimages, 3000, 300) < 0) return false;
    FILE *fp = fopen((wd + "/T.DIR").c_str(), "wb");
    bool ok = fp && writedb(fp) == 0;
    if (fp) fclose(fp);
    return ok;
}

} // namespace

int main()
{
    std::string wd = benchdir("sums");
    sh("mkdir -p '" + wd + "/images'");
    if (!makeimages(wd) || !catalogued(wd)) {
        fprintf(stderr, "bench_sums: could not build the images or their database\n");
        return 1;
    }
    setenv("ZORVDRIVES", "A=;B=", 1);
    unsetenv("ZORVCNF");
    unsetenv("ZORVDIR");
    std::vector<std::string> imgs;
    for (int i = 0; i < nimages; i++)
        imgs.push_back(imagename(wd, i));
    std::vector<std::string> sums = {ZORV_CLI, "sums", "-d", "T.DIR"};
    std::vector<std::string> verify = {ZORV_CLI, "verify", "-d", "T.DIR"};
    std::vector<std::string> sha1 = {"sha1sum"};
    std::vector<std::string> addsums = {ZORV_CLI, "add", "-q", "--sums", "-d", "NEW.DIR"};
    std::vector<std::string> add = {ZORV_CLI, "add", "-q", "-d", "NEW.DIR"};
    for (const std::string &i : imgs) {
        addsums.push_back(i);
        add.push_back(i);
        sums.push_back(i);
        verify.push_back(i);
        sha1.push_back(i);
    }
    readall(imgs); // into the page cache
    if (runms(sums, wd) < 0) {
        fprintf(stderr, "bench_sums: zorv sums failed\n");
        return 1;
    }
    std::vector<double> as, ad, s, v, h, f;
    const std::string fresh =
        "rm -f '" + wd + "/NEW.DIR' '" + wd + "/NEW.SUM' '" + wd + "/NEW.BAK'";
    for (int r = 0; r < runs; r++) {
        sh(fresh);
        double x = runms(addsums, wd);
        sh(fresh);
        double y = runms(add, wd);
        double a = runms(sums, wd), b = runms(verify, wd), c = runms(sha1, wd), d = readall(imgs);
        if (x < 0 || y < 0 || a < 0 || b < 0 || c < 0 || d < 0) {
            fprintf(stderr, "bench_sums: a run failed\n");
            return 1;
        }
        as.push_back(x);
        ad.push_back(y);
        s.push_back(a);
        v.push_back(b);
        h.push_back(c);
        f.push_back(d);
    }
    printf("%d full 1.44 MB images, %d runs, whole processes (min / median / max)\n", nimages,
           runs);
    printanchored("zorv add --sums of every image", spreadof(as), "sha1sum", spreadof(h),
                  "zorv add --sums/sha1sum");
    printanchored("zorv add (no sums) of every image", spreadof(ad), "sha1sum", spreadof(h),
                  "zorv add/sha1sum");
    printanchored("zorv sums of every disk", spreadof(s), "sha1sum", spreadof(h),
                  "zorv sums/sha1sum");
    printanchored("zorv verify of every disk", spreadof(v), "sha1sum", spreadof(h),
                  "zorv verify/sha1sum");
    printanchored("plain read of the images (floor)", spreadof(f), "sha1sum", spreadof(h),
                  "read/sha1sum");
    return 0;
}
