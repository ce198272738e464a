// FAT walk figures. The whole process: the built program started on a pty,
// indexing a 4 GB FAT32 image and quitting, beside `mdir -/ -a` started
// directly on the same image. In process: the walk through find first/next
// as the directory scan makes it, beside plain preads of the same directory
// clusters.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchdir.h"
#include "bench/benchpty.h"
#include "platform/dosdisk.h"
#include "platform/drivemap.h"
#include "platform/fatfs.h"
#include "platform/fatvol.h"

namespace
{

using clk = std::chrono::steady_clock;

double ms(clk::time_point a, clk::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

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

// One run of the program: start-up questions answered, disk A added, quit.
// Each key is typed as soon as its question has arrived (the program empties
// the keyboard before some questions, as DOS programs do), so the figure holds
// the pty's round trips too. Milliseconds from start to exit, -1 on failure.
double programrun(const std::string &img, const std::string &wd)
{
    benchpty p;
    std::vector<std::pair<std::string, std::string>> env = {
        {"ZORVCLOCK", "1988-07-01 09:00:00"}, {"ZORVDRIVES", "A=" + img + ";B="}, {"HOME", wd}};
    const char *steps[][2] = {
        {"instructions (Y/N)?", "n"},   {"hit any key", "\r"},
        {"configuration file?", "n"},   {"save configuration", "n"},
        {"Enter option", "a"},          {"any other key if done", " "}, // the disk is in drive A
        {"any other key if done", "x"}, // asked again once it is read
        {"\x1b[12;53H", "\x11"},        // the cursor back at the menu's prompt
        {"\x1b[17;22H", "Y"},           // "Return to DOS (Y/N)? N", the cursor on N
    };
    auto t0 = clk::now();
    if (!pty_spawn(p, {bindir() + "/zorvelin"}, env, wd, 25, 80)) return -1;
    size_t from = 0;
    for (auto &s : steps) {
        if (!pty_until(p, s[0], from)) {
            printf("no \"%s\" from the program; it sent:\n%s\n", s[0], p.out.c_str());
            pty_finish(p, 100);
            return -1;
        }
        from = p.out.find(s[0], from) + 1;
        pty_type(p, s[1]);
    }
    int rc = pty_finish(p, 10000);
    auto t1 = clk::now();
    if (rc != 0) {
        printf("the program ended with status %d; it sent last:\n%s\n", rc,
               p.out.substr(p.out.size() > 600 ? p.out.size() - 600 : 0).c_str());
        return -1;
    }
    return ms(t0, t1);
}

// One run of mdir -/ -a, started directly, its output thrown away.
double mdirrun(const std::string &img)
{
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    std::string i = img;
    char *argv[] = {const_cast<char *>("mdir"),
                    const_cast<char *>("-/"),
                    const_cast<char *>("-a"),
                    const_cast<char *>("-i"),
                    i.data(),
                    const_cast<char *>("::"),
                    nullptr};
    setenv("MTOOLS_SKIP_CHECK", "1", 1);
    setenv("MTOOLSRC", "/dev/null", 1);
    auto t0 = clk::now();
    pid_t pid;
    int status = -1;
    if (posix_spawnp(&pid, "mdir", &fa, nullptr, argv, environ) != 0) return -1;
    waitpid(pid, &status, 0);
    auto t1 = clk::now();
    posix_spawn_file_actions_destroy(&fa);
    return status == 0 ? ms(t0, t1) : -1;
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

struct extent {
    uint64_t at, bytes;
};

// The byte ranges of every directory's clusters, runs of clusters that
// follow each other as one range.
void direxents(const fatvol &v, uint32_t first, std::vector<extent> &out, int depth)
{
    uint32_t c = first;
    for (uint32_t n = 0; c != 0 && n < v.clusters; n++) {
        uint64_t at = v.clusteroff(c);
        if (!out.empty() && out.back().at + out.back().bytes == at)
            out.back().bytes += v.clusterbytes();
        else
            out.push_back({at, v.clusterbytes()});
        if (v.nextcluster(c, &c) != 0) break;
    }
    std::vector<uint8_t> raw;
    std::vector<uint64_t> where;
    std::vector<dosentry> ents;
    if (v.rawdir(first == v.rootclus ? 0 : first, raw, where) != 0) return;
    fatentries(v, raw, ents);
    for (const dosentry &e : ents)
        if ((e.attr & fa_dir) && e.fcbname[0] != '.' && depth < 16 && v.validcluster(e.cluster))
            direxents(v, e.cluster, out, depth + 1);
}

double preadrun(const std::string &img, const std::vector<extent> &ext)
{
    std::vector<uint8_t> buf;
    auto t0 = clk::now();
    int fd = open(img.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    for (const extent &e : ext) {
        buf.resize(size_t(e.bytes));
        if (pread(fd, buf.data(), buf.size(), off_t(e.at)) != ssize_t(buf.size())) return -1;
    }
    close(fd);
    return ms(t0, clk::now());
}

void print(const char *what, const spread &ours, const char *anchor, const spread &theirs,
           const char *label)
{
    printf("%-30s ours %8.3f / %8.3f / %8.3f ms   %s %8.3f / %8.3f / %8.3f ms   %s = %.2f\n", what,
           ours.min, ours.median, ours.max, anchor, theirs.min, theirs.median, theirs.max, label,
           ours.median / theirs.median);
}

} // namespace

int main()
{
    std::string wd = benchdir("fatwalk");
    std::string img = makeimage(wd);
    if (img.empty()) {
        printf("the image could not be made\n");
        return 1;
    }
    printf("(min / median / max of the repeats)\n");
    const int repeats = 21;
    std::vector<double> ours, mdir;
    for (int i = 0; i < repeats; i++) {
        double a = programrun(img, wd), b = mdirrun(img);
        if (a < 0 || b < 0) return 1;
        ours.push_back(a);
        mdir.push_back(b);
    }
    print("whole process, 4 GB FAT32", spreadof(ours), "mdir -/ -a", spreadof(mdir), "ours/mdir");

    fatvol v;
    if (v.mount(img, 0, true) != 0) return 1;
    std::vector<extent> ext;
    direxents(v, v.rootclus, ext, 0);
    setenv("ZORVDRIVES", ("A=" + img).c_str(), 1);
    drivemap_reset();
    std::vector<double> walks, preads;
    long files = 0;
    for (int i = 0; i < 200; i++) {
        auto t0 = clk::now();
        dos_diskreset(); // every walk mounts the image again, as a new disk would be
        files = walk("A:\\");
        walks.push_back(ms(t0, clk::now()));
        preads.push_back(preadrun(img, ext));
    }
    char what[64];
    snprintf(what, sizeof what, "walk in process, %ld files", files);
    print(what, spreadof(walks), "pread   ", spreadof(preads), "ours/pread");
    return 0;
}
