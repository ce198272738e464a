// Benchmark of the database file: load and save times of a full catalogue
// (16379 files with 64-character comments and categories, 2000 subdirectories,
// 300 disks) through the platform's file layer, beside the floors: a plain
// pread of the file's bytes, and a plain write and fsync of the same bytes.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/database.h"
#include "console/screen.h"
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

// Writes the catalogue beside name and puts it in place, as W does.
double save(const char *name)
{
    auto t0 = std::chrono::steady_clock::now();
    FILE *fp = dos_fcreatetemp(name);
    if (!fp || writedb(fp) != 0 || dos_fcommit(fp, name) != 0) {
        fprintf(stderr, "bench_database: saving %s failed\n", name);
        return -1;
    }
    return ms(std::chrono::steady_clock::now() - t0);
}

// Reads the file into the emptied catalogue, as G does (2048-byte buffer).
double load(const char *name)
{
    cat.nv = 0;
    freecat();
    auto t0 = std::chrono::steady_clock::now();
    FILE *fp = dos_fopen(name, "rb");
    char *buf = static_cast<char *>(zmalloc(2048));
    if (!fp || !buf) {
        fprintf(stderr, "bench_database: opening %s failed\n", name);
        return -1;
    }
    setvbuf(fp, buf, _IOFBF, 2048);
    int rc = readdb(fp, name);
    fclose(fp);
    zfree(buf);
    double t = ms(std::chrono::steady_clock::now() - t0);
    if (rc != 0 || cat.nf != nfiles) {
        fprintf(stderr, "bench_database: loading %s failed\n", name);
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

struct spread {
    double min, median, max;
};

spread spreadof(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

void show(const char *what, const std::vector<double> &ours, const std::vector<double> &floor)
{
    spread o = spreadof(ours), f = spreadof(floor);
    printf("%-5s ours %7.3f / %7.3f / %7.3f ms  floor %7.3f / %7.3f / %7.3f ms "
           "(min/median/max)  ours/floor = %.2f\n",
           what, o.min, o.median, o.max, f.min, f.median, f.max, o.median / f.median);
}

} // namespace

int main(int, char **argv)
{
    pc_initheadless({});
    coninit();
    msgbuf = static_cast<char *>(zcalloc(msgbufsize, 1));
    fill();
    std::string dir = argv[0];
    dir = dir.substr(0, dir.find_last_of('/') + 1);
    std::string name = (dir.empty() ? std::string("./") : dir) + "bench-database.dir";
    std::string floorname = name + ".floor";
    std::vector<double> saves, loads, reads, writes;
    std::string data;
    for (int i = 0; i < 21; i++) {
        saves.push_back(save(name.c_str()));
        loads.push_back(load(name.c_str()));
        reads.push_back(preadfloor(name.c_str(), &data));
        writes.push_back(writefloor(floorname.c_str(), data));
    }
    for (const std::vector<double> *v : {&saves, &loads, &reads, &writes})
        if (std::find(v->begin(), v->end(), -1.0) != v->end()) return 1;
    remove(name.c_str());
    remove(floorname.c_str());
    printf("database of %u files, %u subdirectories, %u disks: %zu bytes\n", nfiles, nsubs + 1,
           ndisks, data.size());
    show("load", loads, reads);
    show("save", saves, writes);
    return 0;
}
