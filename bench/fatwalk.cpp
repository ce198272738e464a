// FAT walk figures. The whole process: the built program started on a pty,
// indexing a 4 GB FAT32 image and quitting, beside `mdir -/ -a` started
// directly on the same image. In process: the add-disks command reading the
// 4 GB FAT32 image and a 32 MB FAT16 image of 5300 files in 100 folders
// through the emulated DOS calls on the headless console, beside the same
// mdir process and beside plain preads of the image's directory clusters.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchdir.h"
#include "bench/benchdisk.h"
#include "bench/benchpty.h"

namespace
{

// A sparse 4 GB FAT32 image labelled BENCH holding 226 files: 16 in the root and 21 in
// each of 10 folders.
std::string makeimage(const std::string &wd)
{
    std::string img = wd + "/fat32-4g.img", tree = wd + "/tree";
    sh("mkdir -p '" + tree + "'");
    for (int f = 0; f < 16; f++)
        sh("echo root" + std::to_string(f) + " > '" + tree + "/R" + std::to_string(f) + ".TXT'");
    for (int d = 0; d < 10; d++) {
        std::string sub = tree + "/DIR" + std::to_string(d);
        mkdir(sub.c_str(), 0755);
        sh("cd '" + sub + "' && for i in $(seq 1 21); do echo $i > F$i.DAT; done");
    }
    if (sh("truncate -s 4G '" + img + "' && mkfs.fat -F 32 '" + img + "' >/dev/null") != 0 ||
        sh("MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null mcopy -s -i '" + img + "' '" + tree +
           "'/* :: && MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null mlabel -i '" + img + "' ::BENCH") != 0)
        return "";
    return img;
}

// A 32 MB FAT16 image labelled WALK16 holding 5300 files, 53 in each of 100 folders.
std::string makefat16(const std::string &wd)
{
    std::string img = wd + "/fat16-32m.img", tree = wd + "/tree16";
    std::string cmd = "mkdir -p '" + tree + "' && cd '" + tree +
                      "' && for d in $(seq 0 99); do mkdir D$d; for i in $(seq 1 53); do echo "
                      "$d.$i > D$d/F$i.TXT; done; done";
    if (sh(cmd) != 0 || sh("mkfs.fat -F 16 -C '" + img + "' 32768 >/dev/null") != 0 ||
        sh("MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null mcopy -s -i '" + img + "' '" + tree +
           "'/* :: && MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null mlabel -i '" + img + "' ::WALK16") !=
            0)
        return "";
    return img;
}

// The add-disks command reading img runs times in this process, beside mdir
// and the floor of the same image, one figure each.
int inprocess(const char *what, const std::string &img, int runs, bool anchors = true)
{
    pinned here;
    setenv("ZORVDRIVES", ("A=" + img + ";B=").c_str(), 1);
    headlessadd(addkeys(1, runs));
    std::vector<std::vector<extent>> ext = dirextents({img});
    std::vector<double> ours, mdir, floor;
    unsigned records = 0;
    for (int i = 0; i < runs; i++) {
        double a = addrun(1, 16000, 600);
        double b = anchors ? mdirrun({img}) : 1, c = anchors ? preadrun({img}, ext) : 1;
        if (a < 0 || b < 0 || c < 0) {
            printf("%s: a run failed\n", what);
            return 1;
        }
        records = cat.nf;
        ours.push_back(a);
        mdir.push_back(b);
        floor.push_back(c);
    }
    char label[96];
    snprintf(label, sizeof label, "in process, %s (%u records)", what, records);
    printanchored(label, spreadof(ours), "mdir -/ -a", spreadof(mdir), "ours/mdir");
    printanchored("", spreadof(ours), "pread     ", spreadof(floor), "ours/pread");
    return 0;
}

// One run of the program: start-up questions answered, disk A added, quit.
// Each key is typed when its prompt has arrived, or (ahead) every key at
// once as soon as the banner shows the program has the terminal, but for
// the last: the quit's question comes only when the disk went in, and its Y
// waits for it.
ptyrun programrun(const std::string &img, const std::string &wd, bool ahead)
{
    std::vector<std::pair<std::string, std::string>> steps;
    if (ahead) {
        steps.push_back({"disk indexing program", "n\rnna x\x11"});
        steps.push_back({"\x1b[17;22H", "Y"});
    } else {
        steps = pty_startsteps();
        steps.push_back({"Enter option", "a"});
        steps.push_back({"any other key if done", " "}); // the disk is in drive A
        steps.push_back({"any other key if done", "x"}); // asked again once it is read
        for (auto &q : pty_quitsteps())
            steps.push_back(q);
    }
    return pty_program(
        bindir() + "/zorvelin",
        {{"ZORVCLOCK", "1988-07-01 09:00:00"}, {"ZORVDRIVES", "A=" + img + ";B="}, {"HOME", wd}},
        wd, steps);
}

} // namespace

// With the argument "inprocess" only the in-process figures are made; with
// "profile" only the program's own in-process runs, for a profiler.
int main(int argc, char **argv)
{
    std::string wd = benchdir("fatwalk");
    std::string img = makeimage(wd), img16 = makefat16(wd);
    if (img.empty() || img16.empty()) {
        printf("the images could not be made\n");
        return 1;
    }
    printf("(min / median / max of the repeats)\n");
    if (argc > 1 && std::string(argv[1]) == "profile")
        return inprocess("32 MB FAT16", img16, 3001, false);
    if (argc > 1 && std::string(argv[1]) == "inprocess")
        return inprocess("4 GB FAT32", img, 201) || inprocess("32 MB FAT16", img16, 51);
    const int repeats = 21;
    std::vector<double> ours, nowait, ahead, mdir, floor;
    std::vector<std::vector<extent>> ext = dirextents({img});
    for (int i = 0; i < repeats; i++) {
        ptyrun a = programrun(img, wd, false), t = programrun(img, wd, true);
        double b = mdirrun({img}), c = preadrun({img}, ext);
        if (a.total < 0 || t.total < 0 || b < 0 || c < 0) return 1;
        ours.push_back(a.total);
        nowait.push_back(a.total - a.wait);
        ahead.push_back(t.total - t.wait);
        mdir.push_back(b);
        floor.push_back(c);
    }
    printanchored("whole process, 4 GB FAT32", spreadof(ours), "mdir -/ -a", spreadof(mdir),
                  "ours/mdir");
    printanchored("  less the start-up wait", spreadof(nowait), "mdir -/ -a", spreadof(mdir),
                  "ours/mdir");
    printanchored("  keys typed ahead, less wait", spreadof(ahead), "mdir -/ -a", spreadof(mdir),
                  "ours/mdir");
    printanchored("", spreadof(ahead), "pread     ", spreadof(floor), "ours/pread");
    pty_printwait();
    printf("  (first two rows: each key typed when its prompt has arrived, nine pty round\n"
           "   trips; third: every key typed once the banner is in, but the Y of the\n"
           "   quit's question, which comes only when the disk went in)\n");
    if (inprocess("4 GB FAT32", img, 201) || inprocess("32 MB FAT16", img16, 51)) return 1;
    return 0;
}
