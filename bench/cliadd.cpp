// Benchmark of zorv add: a folder of 100 labelled floppy images (360K and
// 1.44M, 20 to 60 files each in a few subdirectories, made with mkfs.fat and
// mtools) indexed into a new database by one zorv process, beside 100 `mdir
// -/ -a` processes listing the same images (the anchor) and a plain read of
// the images (the floor), hot in the page cache.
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
#include "bench/benchpty.h"
#include "catalog/catalog.h"
#include "config/conffile.h"
#include "config/config.h"
#include "platform/sys/heap.h"
#include "platform/term/headless.h"

namespace
{

constexpr int nimages = 100;

// One image of a kind with n files spread over the root, \SRC and \SRC\OLD.
bool mkimage(const std::string &path, const char *label, int kb, int n)
{
    std::string q = "'" + path + "'";
    if (sh("mkfs.fat -C -n " + std::string(label) + " " + q + " " + std::to_string(kb) +
           " >/dev/null") != 0)
        return false;
    if (sh("mmd -i " + q + " ::SRC ::SRC/OLD") != 0) return false;
    std::string dir = path + ".files";
    sh("rm -rf '" + dir + "' && mkdir -p '" + dir + "'");
    std::string root, src, old;
    for (int i = 0; i < n; i++) {
        std::string f = dir + "/F" + std::to_string(i) + (i % 3 == 0 ? ".EXE" : ".TXT");
        FILE *fp = fopen(f.c_str(), "wb");
        if (!fp) return false;
        for (int k = 0; k < 40 + 13 * i; k++)
            fputs("data ", fp);
        fclose(fp);
        (i % 3 == 0 ? root : i % 3 == 1 ? src : old) += " '" + f + "'";
    }
    bool ok = sh("mcopy -i " + q + root + " ::/") == 0 &&
              sh("mcopy -i " + q + src + " ::SRC") == 0 &&
              sh("mcopy -i " + q + old + " ::SRC/OLD") == 0;
    sh("rm -rf '" + dir + "'");
    return ok;
}

// The default settings with room for the largest database, as ZORVELIN.CNF.
bool settings(const std::string &dir)
{
    pc_initheadless({});
    cfgdefaults();
    cat.maxfiles = cat.maxsubdirs = 16379;
    cat.maxdisks = 1000;
    FILE *fp = fopen((dir + "/ZORVELIN.CNF").c_str(), "wb");
    bool ok = fp && writeconf(fp) == 0;
    if (fp) fclose(fp);
    return ok;
}

// zorv add of every image into a database that does not exist yet.
double addonce(const std::string &dir, const std::vector<std::string> &images)
{
    unlink((dir + "/NEW.DIR").c_str());
    std::vector<std::string> args = {ZORV_CLI, "add", "-q", "-c", "ZORVELIN.CNF", "-d", "NEW.DIR"};
    args.insert(args.end(), images.begin(), images.end());
    return runms(args, dir, 0);
}

// One `mdir -/ -a` process per image.
double mdironce(const std::string &dir, const std::vector<std::string> &images)
{
    double total = 0;
    for (const std::string &img : images) {
        double t = runms({"mdir", "-/", "-a", "-i", img, "::"}, dir, 0);
        if (t < 0) return -1;
        total += t;
    }
    return total;
}

} // namespace

int main()
{
    std::string dir = benchdir("cliadd");
    sh("mkdir -p '" + dir + "/images'");
    if (!settings(dir)) {
        fprintf(stderr, "bench_cliadd: cannot write the settings\n");
        return 1;
    }
    std::vector<std::string> images;
    for (int i = 0; i < nimages; i++) {
        char name[32], label[12];
        snprintf(name, sizeof name, "images/disk%03d.img", i);
        snprintf(label, sizeof label, "DISK%03d", i);
        if (!mkimage(dir + "/" + name, label, i % 4 == 0 ? 1440 : 360, 20 + (i * 7) % 41)) {
            fprintf(stderr, "bench_cliadd: cannot make %s\n", name);
            return 1;
        }
        images.push_back(name);
    }
    setenv("NO_COLOR", "1", 1);
    setenv("MTOOLS_SKIP_CHECK", "1", 1);
    unsetenv("ZORVDIR");
    unsetenv("ZORVCNF");
    unsetenv("ZORVHEAP");
    unsetenv("ZORVDRIVES");
    std::vector<std::string> paths;
    for (const std::string &i : images)
        paths.push_back(dir + "/" + i);
    readall(paths); // hot in the page cache
    if (addonce(dir, images) < 0 || mdironce(dir, images) < 0) {
        fprintf(stderr, "bench_cliadd: zorv add or mdir failed\n");
        return 1;
    }
    const int runs = 7;
    std::vector<double> z, m, f;
    for (int r = 0; r < runs; r++) {
        z.push_back(addonce(dir, images));
        m.push_back(mdironce(dir, images));
        f.push_back(readall(paths));
    }
    spread zs = spreadof(z), ms = spreadof(m), fs = spreadof(f);
    printf("%d floppy images (360K and 1.44M, 20-60 files each); hot cache, %d runs\n", nimages,
           runs);
    printf("  %-34s %9s %9s %9s\n", "ms", "min", "median", "max");
    printrow("zorv add, 100 images (one process)", zs);
    printrow("100 mdir -/ -a processes (anchor)", ms);
    printrow("plain read of the images (floor)", fs);
    printf("  zorv add / 100 mdir (medians) = %.3f (aim: at most 0.1); zorv add / floor = %.2f\n",
           zs.median / ms.median, zs.median / fs.median);
    return 0;
}
