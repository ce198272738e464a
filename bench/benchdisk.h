// Shared by the disk benchmarks: mdir -/ -a started directly (no shell), the
// floor of a walk (plain preads of an image's directory clusters), and the
// add-disks command run in this process on the headless console.
#pragma once
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/benchproc.h"
#include "catalog/catalog.h"
#include "console/msgbuf.h"
#include "console/screen.h"
#include "console/sysinfo.h"
#include "index/diskadd.h"
#include "platform/drives/drivemap.h"
#include "platform/drives/fatfs.h"
#include "platform/drives/fatvol.h"
#include "platform/term/headless.h"
#include "platform/sys/heap.h"

extern char **environ;

// Milliseconds of `mdir -/ -a -i IMG ::` for each image in turn, one process
// each, output thrown away; -1 when one fails.
inline double mdirrun(const std::vector<std::string> &imgs)
{
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    setenv("MTOOLS_SKIP_CHECK", "1", 1);
    setenv("MTOOLSRC", "/dev/null", 1);
    auto t0 = std::chrono::steady_clock::now();
    bool ok = true;
    for (const std::string &img : imgs) {
        std::string i = img;
        char *argv[] = {const_cast<char *>("mdir"),
                        const_cast<char *>("-/"),
                        const_cast<char *>("-a"),
                        const_cast<char *>("-i"),
                        i.data(),
                        const_cast<char *>("::"),
                        nullptr};
        pid_t pid;
        int status = -1;
        if (posix_spawnp(&pid, "mdir", &fa, nullptr, argv, environ) != 0) return -1;
        waitpid(pid, &status, 0);
        ok = ok && status == 0;
    }
    auto t1 = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&fa);
    return ok ? msbetween(t0, t1) : -1;
}

struct extent {
    uint64_t at, bytes;
};

// The byte ranges of every directory's clusters (the fixed root's sectors on
// FAT12/16), runs of clusters that follow each other as one range.
inline void direxents(const fatvol &v, uint32_t first, std::vector<extent> &out, int depth)
{
    if (first == 0 && v.fattype != 32) {
        out.push_back({uint64_t(v.rootstart) * v.bps, uint64_t(v.rootents) * 32});
    } else {
        uint32_t c = first == 0 ? v.rootclus : first;
        for (uint32_t n = 0; c != 0 && n < v.clusters; n++) {
            uint64_t at = v.clusteroff(c);
            if (!out.empty() && out.back().at + out.back().bytes == at)
                out.back().bytes += v.clusterbytes();
            else
                out.push_back({at, v.clusterbytes()});
            if (v.nextcluster(c, &c) != 0) break;
        }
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

// The directory extents of each image.
inline std::vector<std::vector<extent>> dirextents(const std::vector<std::string> &imgs)
{
    std::vector<std::vector<extent>> all;
    for (const std::string &img : imgs) {
        fatvol v;
        all.emplace_back();
        if (v.mount(img, 0, true) == 0) direxents(v, 0, all.back(), 0);
    }
    return all;
}

// Milliseconds to open each image and pread its directory extents; -1 on failure.
inline double preadrun(const std::vector<std::string> &imgs,
                       const std::vector<std::vector<extent>> &ext)
{
    std::vector<uint8_t> buf;
    auto t0 = std::chrono::steady_clock::now();
    for (size_t i = 0; i < imgs.size(); i++) {
        int fd = open(imgs[i].c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return -1;
        for (const extent &e : ext[i]) {
            buf.resize(size_t(e.bytes));
            if (pread(fd, buf.data(), buf.size(), off_t(e.at)) != ssize_t(buf.size())) return -1;
        }
        close(fd);
    }
    return msbetween(t0, std::chrono::steady_clock::now());
}

// The console, message buffer and clock the add-disks command needs, on the
// headless console with the given keys.
inline void headlessadd(const std::vector<hlkey> &keys)
{
    pc_initheadless(keys);
    drivemap_reset();
    coninit();
    if (!msgbuf) msgbuf = static_cast<char *>(zmalloc(msgbufsize));
    sys.today = {1988, 7, 1, 9, 0, 0};
}

// Keys that read `disks` disks from a changer (SPACE, then Ctrl-F4 and SPACE
// for each next one) and end the command, repeated `runs` times.
inline std::vector<hlkey> addkeys(int disks, int runs)
{
    std::vector<hlkey> keys;
    for (int r = 0; r < runs; r++) {
        keys.push_back({' ', hl_atread});
        for (int i = 1; i < disks; i++) {
            keys.push_back({0x6100, hl_atread});
            keys.push_back({' ', hl_atread});
        }
        keys.push_back({'x', hl_atread});
    }
    return keys;
}

// wd/SUB/D<i>.EXT, the i-th image of a benchmark's folder SUB.
inline std::string imgname(const std::string &wd, const char *sub, int i, const char *ext)
{
    char name[64];
    snprintf(name, sizeof name, "/%s/D%03d.%s", sub, i, ext);
    return wd + name;
}

// mdir -/ -a started directly on each of the n raw images wd/raw/D<i>.img,
// output thrown away.
inline double mdirall(const std::string &wd, int n)
{
    std::vector<std::string> imgs;
    for (int i = 0; i < n; i++)
        imgs.push_back(imgname(wd, "raw", i, "img"));
    return mdirrun(imgs);
}

// Keeps this process, and what it starts, on the processor it runs on for
// as long as it lives: the in-process figures and their anchors are then
// not spread by moves between processors. The earlier set comes back after.
struct pinned {
    cpu_set_t before;
    bool held = false;
    pinned()
    {
        int cpu = sched_getcpu();
        if (cpu < 0 || sched_getaffinity(0, sizeof before, &before) != 0) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(static_cast<size_t>(cpu), &one);
        held = sched_setaffinity(0, sizeof one, &one) == 0;
    }
    ~pinned()
    {
        if (held) sched_setaffinity(0, sizeof before, &before);
    }
    pinned(const pinned &) = delete;
    pinned &operator=(const pinned &) = delete;
};

// One add-disks command into an empty catalogue: milliseconds, -1 when the
// catalogue did not get `disks` disks. The tables are made once and emptied
// between runs, as the program keeps them from one command to the next.
inline double addrun(int disks, uint16_t files, uint16_t subdirs)
{
    if (cat.filetab && cat.maxfiles == files && cat.maxsubdirs == subdirs &&
        cat.maxdisks == disks + 1) {
        freecat();
        if (mkroot() != 0) return -1;
    } else {
        catrelease();
        if (catalloc(files, subdirs, uint16_t(disks + 1)) != 0) return -1;
    }
    auto t0 = std::chrono::steady_clock::now();
    diskadd(0, 0);
    auto t1 = std::chrono::steady_clock::now();
    return cat.nv == unsigned(disks) ? msbetween(t0, t1) : -1;
}

// The add-disks command over the changer of every image in folder, one
// run: milliseconds, -1 when not every one of the disks went in with its
// recs records.
inline double changerrun(const std::string &folder, int disks, unsigned recs)
{
    setenv("ZORVDRIVES", ("A=" + folder + "/*").c_str(), 1);
    headlessadd(addkeys(disks, 1));
    double ms = addrun(disks, 16000, 600);
    return ms >= 0 && cat.nf == unsigned(disks) * recs ? ms : -1;
}

// Milliseconds of reading every byte of the n images wd/SUB/D<i>.EXT with
// pread, 256 KB at a time (a buffer that stays in the cache); -1 when one
// cannot be opened.
inline double preadall(const std::string &wd, const char *sub, const char *ext, int n)
{
    static std::vector<char> buf(256 << 10);
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; i++) {
        int fd = open(imgname(wd, sub, i, ext).c_str(), O_RDONLY);
        if (fd < 0) return -1;
        off_t at = 0;
        for (ssize_t got; (got = pread(fd, buf.data(), buf.size(), at)) > 0;) {
            at += got;
            if (size_t(got) < buf.size()) break; // the end of the file
        }
        close(fd);
    }
    return msbetween(t0, std::chrono::steady_clock::now());
}
