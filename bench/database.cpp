// Benchmark of the database file: the G and W commands on a full catalogue
// (16379 files with 64-character comments and categories, 2000 subdirectories,
// 300 disks), name prompt and .BAK step included, beside the floors: a plain
// pread of the file's bytes, and a plain write and fsync of the same bytes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/benchdir.h"
#include "bench/benchpty.h"
#include "catalog/catalog.h"
#include "catalog/database.h"
#include "console/screen.h"
#include "console/sysinfo.h"
#include "platform/dos/conio.h"
#include "platform/dos/dosfile.h"
#include "platform/term/headless.h"
#include "platform/sys/heap.h"
#include "console/msgbuf.h"

namespace
{

constexpr unsigned nfiles = 16379, nsubs = 2000, ndisks = 300;

std::string text64(const char *what, unsigned i)
{
    char buf[80];
    snprintf(buf, sizeof buf, "%s %06u", what, i);
    std::string s = buf;
    s.resize(64, '.');
    return s;
}

// Disks in order, each with its share of subdirectories and files, every
// file with a comment and a category.
void fill()
{
    catalloc(nfiles, nsubs + 1, ndisks);
    for (unsigned d = 0; d < ndisks; d++) {
        diskrec &r = cat.disktab[cat.nv++];
        snprintf(r.name, sizeof r.name, "DISK%07u", d);
        r.total = 1457664;
        r.free = d * 1000;
        r.indexed = (8 << 9) | (7 << 5) | 1;
        r.bootable = 'N';
    }
    for (unsigned s = 0; s < nsubs; s++) {
        char path[40];
        snprintf(path, sizeof path, "\\DIR%04u\\SUB%04u", s / 7, s);
        cat.subdisk[cat.ns] = static_cast<uint16_t>(s * ndisks / nsubs);
        cat.subpath[cat.ns++] = zstrdup(path);
    }
    for (unsigned i = 0; i < nfiles; i++) {
        filerec &f = cat.filetab[cat.nf++];
        f = filerec{};
        snprintf(f.name, sizeof f.name, "F%07u", i);
        snprintf(f.ext, sizeof f.ext, "DAT");
        f.size = i * 37;
        f.date = 0x1021;
        f.time = static_cast<uint16_t>(i);
        f.disk = static_cast<uint16_t>(i * ndisks / nfiles);
        f.sub = static_cast<uint16_t>(i * nsubs / nfiles);
        f.comment = zstrdup(text64("Comment", i).c_str());
        f.category = zstrdup(text64("Category", i).c_str());
    }
}

double ms(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// A key script: each text typed key by key, "\r" for RETURN.
std::vector<hlkey> script(const char *text)
{
    std::vector<hlkey> keys;
    for (; *text; text++)
        keys.push_back({static_cast<uint16_t>(static_cast<unsigned char>(*text)), hl_atread});
    return keys;
}

// The W command as the user gives it: RETURN at the name prompt takes the
// database name; the file there is kept as .BAK first (erasing the old
// .BAK), then the catalogue is written beside it and put in its place.
double save()
{
    pc_initheadless(script("\r"));
    cat.dirty = 1;
    auto t0 = std::chrono::steady_clock::now();
    savezor();
    double t = ms(std::chrono::steady_clock::now() - t0);
    if (cat.dirty != 0) {
        fprintf(stderr, "bench_database: saving %s failed\n", cat.dbname);
        return -1;
    }
    return t;
}

// The G command the same way: RETURN at the name prompt, then the file read
// into the emptied catalogue.
double load()
{
    pc_initheadless(script("\r"));
    cat.dbknown = 0;
    auto t0 = std::chrono::steady_clock::now();
    getzor();
    double t = ms(std::chrono::steady_clock::now() - t0);
    if (!cat.dbknown || cat.nf != nfiles) {
        fprintf(stderr, "bench_database: loading %s failed\n", cat.dbname);
        return -1;
    }
    return t;
}

// Reading the file's bytes, and nothing more.
double preadfloor(const char *name, std::string *data)
{
    auto t0 = std::chrono::steady_clock::now();
    int fd = open(name, O_RDONLY);
    if (fd < 0) return -1;
    off_t size = lseek(fd, 0, SEEK_END);
    data->resize(static_cast<size_t>(size));
    ssize_t got = pread(fd, data->data(), data->size(), 0);
    close(fd);
    double t = ms(std::chrono::steady_clock::now() - t0);
    return got == size ? t : -1;
}

// Writing the same bytes to a new file and syncing them, and nothing more.
double writefloor(const char *name, const std::string &data)
{
    auto t0 = std::chrono::steady_clock::now();
    int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return -1;
    ssize_t put = write(fd, data.data(), data.size());
    bool ok = put == static_cast<ssize_t>(data.size()) && fsync(fd) == 0;
    close(fd);
    double t = ms(std::chrono::steady_clock::now() - t0);
    return ok ? t : -1;
}

void show(const char *what, const std::vector<double> &ours, const char *floorname,
          const std::vector<double> &floor)
{
    spread o = spreadof(ours), f = spreadof(floor);
    printf("%-5s zorv %7.3f / %7.3f / %7.3f ms  floor (%s) %7.3f / %7.3f / %7.3f ms "
           "(min/median/max)  zorv/%s = %.2f\n",
           what, o.min, o.median, o.max, floorname, f.min, f.median, f.max, floorname,
           o.median / f.median);
}

} // namespace

int main()
{
    pc_initheadless({});
    coninit();
    msgbuf = static_cast<char *>(zcalloc(msgbufsize, 1));
    if (chdir(benchdir("database").c_str()) != 0) return 1;
    sys.dosver = dos_version(); // as start-up reads it: the drive check needs it
    fill();
    cat.dbname = zstrdup("BENCH.DIR");
    cat.makebak = 1;
    const char *floorname = "FLOOR.DIR";
    std::vector<double> saves, loads, reads, writes;
    std::string data;
    // A first save, not timed, so that every timed one keeps a .BAK.
    if (save() < 0) return 1;
    for (int i = 0; i < 21; i++) {
        saves.push_back(save());
        loads.push_back(load());
        reads.push_back(preadfloor(cat.dbname, &data));
        writes.push_back(writefloor(floorname, data));
    }
    for (const std::vector<double> *v : {&saves, &loads, &reads, &writes})
        if (std::find(v->begin(), v->end(), -1.0) != v->end()) return 1;
    struct stat bak;
    if (stat("BENCH.BAK", &bak) != 0 || static_cast<size_t>(bak.st_size) != data.size()) {
        fprintf(stderr, "bench_database: no .BAK file of the previous save\n");
        return 1;
    }
    for (const char *f : {"BENCH.DIR", "BENCH.BAK", floorname})
        dos_unlink(f);
    printf("database of %u files, %u subdirectories, %u disks: %zu bytes\n", nfiles, nsubs + 1,
           ndisks, data.size());
    show("load", loads, "pread", reads);
    show("save", saves, "write+fsync", writes);
    return 0;
}
