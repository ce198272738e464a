// Benchmark: the add-disks command indexing a folder of 100 floppy images
// (about 50 files each) through a changer - SPACE, Ctrl-F4, SPACE, ... - in
// this process on the headless console, and the built program doing the same
// with 50 of them on a pty (its default catalogue holds 3000 files), each
// beside `mdir -/ -a` over the same images, one process per image started
// directly, as a user's loop would run it, and beside plain preads of the
// images' directory sectors; and the replacement of a large disk whose files
// all have comments beside the first add of the same disk.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/benchdir.h"
#include "bench/benchdisk.h"
#include "bench/benchpty.h"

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

// The paths of the first n images.
std::vector<std::string> imagepaths(const std::string &wd, int n)
{
    std::vector<std::string> out;
    for (int i = 0; i < n; i++) {
        char name[64];
        snprintf(name, sizeof name, "/images/D%03d.img", i);
        out.push_back(wd + name);
    }
    return out;
}

// The add-disks command over every image, runs times in this process.
int inprocess(const std::string &wd, int runs)
{
    pinned here;
    std::vector<std::string> imgs = imagepaths(wd, nimages);
    std::vector<std::vector<extent>> ext = dirextents(imgs);
    setenv("ZORVDRIVES", ("A=" + wd + "/images/*").c_str(), 1);
    headlessadd(addkeys(nimages, runs));
    std::vector<double> ours, mdir, floor;
    for (int r = 0; r < runs; r++) {
        double a = addrun(nimages, 16000, 300), b = mdirrun(imgs), c = preadrun(imgs, ext);
        if (a < 0 || b < 0 || c < 0) {
            fprintf(stderr, "bench_indexing: an in-process run failed\n");
            return 1;
        }
        ours.push_back(a);
        mdir.push_back(b);
        floor.push_back(c);
    }
    printf("in process: %u disks, %u records, %d runs\n", cat.nv, cat.nf, runs);
    printanchored("  add disks through a changer", spreadof(ours), "mdir -/ -a", spreadof(mdir),
                  "ours/mdir");
    printanchored("", spreadof(ours), "pread     ", spreadof(floor), "ours/pread");
    return 0;
}

// The built program indexing the first n images through a changer on a pty,
// runs times.
int wholeprocess(const std::string &wd, int n, int runs)
{
    std::vector<std::string> imgs = imagepaths(wd, n);
    std::vector<std::vector<extent>> ext = dirextents(imgs);
    std::string changer;
    for (auto &i : imgs)
        changer += (changer.empty() ? "" : ",") + i;
    std::vector<std::pair<std::string, std::string>> steps = pty_startsteps();
    steps.push_back({"Enter option", "a"});
    // Every disk's keys typed ahead at the first question, as the add-disks
    // loop takes them (it empties the keyboard nowhere): SPACE reads the disk
    // in, Ctrl-F4 puts the next one in, x ends the command.
    std::string keys = " ";
    for (int i = 1; i < n; i++)
        keys += "\x1b[1;5S ";
    steps.push_back({"any other key if done", keys + "x"});
    for (auto &q : pty_quitsteps())
        steps.push_back(q);
    std::vector<std::pair<std::string, std::string>> env = {
        {"ZORVCLOCK", "1988-07-01 09:00:00"}, {"ZORVDRIVES", "A=" + changer + ";B="}, {"HOME", wd}};
    std::vector<double> ours, nowait, mdir, floor;
    for (int r = 0; r < runs; r++) {
        std::string sent;
        ptyrun run = pty_program(bindir() + "/zorvelin", env, wd, steps, &sent);
        double a = run.total;
        double b = mdirrun(imgs), c = preadrun(imgs, ext);
        // The terminal title names the last image: every image went in.
        char last[32];
        snprintf(last, sizeof last, "A: D%03d.img", n - 1);
        if (a >= 0 && sent.find(last) == std::string::npos) {
            printf("the last image never went in; the program sent last:\n%s\n",
                   sent.substr(sent.size() > 1500 ? sent.size() - 1500 : 0).c_str());
            a = -1;
        }
        if (a < 0 || b < 0 || c < 0) {
            fprintf(stderr, "bench_indexing: a whole-process run failed\n");
            return 1;
        }
        ours.push_back(a);
        nowait.push_back(a - run.wait);
        mdir.push_back(b);
        floor.push_back(c);
    }
    printf("whole process: %d disks through a changer on a pty, %d runs\n", n, runs);
    printanchored("  start, A, the disks, quit", spreadof(ours), "mdir -/ -a", spreadof(mdir),
                  "ours/mdir");
    printanchored("  less the start-up wait", spreadof(nowait), "mdir -/ -a", spreadof(mdir),
                  "ours/mdir");
    printanchored("", spreadof(nowait), "pread     ", spreadof(floor), "ours/pread");
    pty_printwait();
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
    setenv("MTOOLSRC", "/dev/null", 1);
    printf("(min / median / max of the runs)\n");
    if (inprocess(wd, 11) || wholeprocess(wd, 50, 11)) return 1;
    // A disk of 16000 files cannot be read again beside itself within the
    // 16379 records of a catalogue; 8000 is the largest that can.
    for (int files : {5401, 8000})
        if (replacefigure(wd, files, 7)) return 1;
    return 0;
}
