// Benchmark: walking every directory of a FAT image through find first/next
// the way the directory scan does (a file pass and a directory pass per
// directory), beside the time of `mdir -/ -a` on the same image.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dosdisk.h"
#include "platform/drivemap.h"
#include "bench/benchdir.h"

namespace
{

using clk = std::chrono::steady_clock;

// The folder where its images are made.
std::string workdir()
{
    return benchdir("");
}

// An image of the given mkfs.fat arguments holding dirs x files small files.
std::string makeimage(const std::string &wd, const std::string &name, const std::string &mkfs,
                      int dirs, int files, int rootfiles)
{
    std::string img = wd + "/" + name, tree = wd + "/" + name + ".tree";
    sh("rm -rf '" + tree + "' && mkdir -p '" + tree + "'");
    for (int f = 0; f < rootfiles; f++)
        sh("echo root" + std::to_string(f) + " > '" + tree + "/R" + std::to_string(f) + ".TXT'");
    for (int d = 0; d < dirs; d++) {
        std::string sub = tree + "/DIR" + std::to_string(d);
        mkdir(sub.c_str(), 0755);
        std::string cmd = "cd '" + sub + "' && for i in $(seq 1 " + std::to_string(files) +
                          "); do echo $i > F$i.DAT; done";
        sh(cmd);
    }
    std::string env = "MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null ";
    if (sh("mkfs.fat -C '" + img + "' " + mkfs + " >/dev/null") != 0 ||
        sh(env + "mcopy -s -i '" + img + "' '" + tree + "'/* ::") != 0)
        return "";
    return img;
}

long walk(const std::string &dir)
{
    dosdta d{};
    long n = 0;
    dos_setdta(&d);
    for (int rc = dos_findfirst((dir + "*.*").c_str(), 0); rc == 0; rc = dos_findnext())
        n++;
    std::vector<std::string> subs;
    dos_setdta(&d);
    for (int rc = dos_findfirst((dir + "*.*").c_str(), fa_dir); rc == 0; rc = dos_findnext())
        if ((d.attr & fa_dir) && d.name[0] != '.') subs.push_back(d.name);
    for (auto &s : subs)
        n += walk(dir + s + "\\");
    return n;
}

double seconds(clk::time_point a, clk::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

void bench(const char *title, const std::string &img)
{
    if (img.empty()) {
        printf("%s: the image could not be made\n", title);
        return;
    }
    setenv("ZORVDRIVES", ("A=" + img).c_str(), 1);
    setenv("MTOOLSRC", "/dev/null", 1);
    drivemap_reset();
    const int runs = 50, mdirs = 10;
    long files = 0;
    auto t0 = clk::now();
    for (int i = 0; i < runs; i++) {
        dos_diskreset(); // every walk mounts the image again, as a new disk would be
        files = walk("A:\\");
    }
    auto t1 = clk::now();
    for (int i = 0; i < mdirs; i++)
        sh("MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null mdir -/ -a -i '" + img + "' :: >/dev/null");
    auto t2 = clk::now();
    double ours = seconds(t0, t1) / runs, theirs = seconds(t1, t2) / mdirs;
    printf("%-28s %6ld files  walk %9.3f ms  mdir -/ -a %9.3f ms  ratio %.3f\n", title, files,
           ours * 1e3, theirs * 1e3, ours / theirs);
}

} // namespace

int main()
{
    std::string wd = workdir();
    bench("1.44M, 220 files", makeimage(wd, "floppy.img", "1440", 10, 20, 20));
    bench("FAT16, 5000 files, 100 dirs", makeimage(wd, "fat16.img", "-F 16 32768", 100, 50, 0));
    return 0;
}
