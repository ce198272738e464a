// Benchmark of zorv over a collection: 100 databases of 16379 files each
// (1.6 million records, a tenth of them with comments), written with the
// program's own database writer. `zorv find '*.EXE'` as a whole process,
// beside `grep -c EXE` over the same files (the anchor) and a plain read of
// them (the floor), hot in the page cache; then `zorv dups` across the same.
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
#include "catalog/database.h"
#include "config/conffile.h"
#include "config/config.h"
#include "platform/sys/heap.h"
#include "platform/term/headless.h"

namespace
{

constexpr unsigned ndbs = 100, nfiles = 16379, ndisks = 50, subsperdisk = 4;
const char *const exts[] = {"EXE", "COM", "TXT", "DOC", "DAT", "BAS", "C", "H", "ARC", ""};

// Deterministic pseudo-random numbers.
uint32_t rnd(uint32_t &s)
{
    s = s * 1664525u + 1013904223u;
    return s >> 8;
}

// One database of its own: ndisks disks, each with its ID record, its
// subdirectories' ID records and files; file names repeat across databases
// so that duplicates exist.
void filldb(unsigned k)
{
    uint32_t seed = 12345u + k;
    cat.nv = cat.nf = 0;
    cat.ns = 1;
    unsigned perdisk = nfiles / ndisks;
    for (unsigned d = 0; d < ndisks; d++) {
        diskrec &r = cat.disktab[cat.nv++];
        snprintf(r.name, sizeof r.name, "D%03u%07u", k, d);
        r.total = 1457664;
        r.free = rnd(seed) % 1457664;
        r.indexed = static_cast<uint16_t>((10 << 9) | (1 + d % 12) << 5 | (1 + d % 28));
        r.bootable = 'N';
        unsigned first = cat.ns;
        for (unsigned s = 0; s < subsperdisk; s++) {
            char path[40];
            snprintf(path, sizeof path, "\\DIR%u\\SUB%u", s / 2, s);
            cat.subdisk[cat.ns] = static_cast<uint16_t>(d);
            cat.subpath[cat.ns++] = zstrdup(path);
        }
        unsigned count = d + 1 == ndisks ? nfiles - cat.nf : perdisk;
        unsigned span = count / (subsperdisk + 1); // the root, then each subdirectory
        for (unsigned i = 0; i < count; i++) {
            filerec &f = cat.filetab[cat.nf++];
            f = filerec{};
            f.disk = static_cast<uint16_t>(d);
            unsigned part = i / span < subsperdisk ? i / span : subsperdisk;
            f.sub = static_cast<uint16_t>(part == 0 ? 0 : first + part - 1);
            if (i % span == 0 && i / span <= subsperdisk) {
                strcpy(f.ext, "ID"); // the disk's, then each subdirectory's ID record
                continue;
            }
            // About one file in ten has a namesake elsewhere in the collection.
            snprintf(f.name, sizeof f.name, "F%07u", rnd(seed) % 1600000);
            strcpy(f.ext, exts[rnd(seed) % 10]);
            f.size = rnd(seed) % 200000;
            f.date = static_cast<uint16_t>((rnd(seed) % 15) << 9 | (1 + rnd(seed) % 12) << 5 |
                                           (1 + rnd(seed) % 28));
            f.time = static_cast<uint16_t>(rnd(seed) % 24 << 11 | (rnd(seed) % 60) << 5);
            if (rnd(seed) % 10 == 0) {
                char c[64];
                snprintf(c, sizeof c, "comment %u of database %u", i, k);
                f.comment = zstrdup(c);
            }
        }
    }
}

bool makedata(const std::string &dir, std::vector<std::string> *files)
{
    pc_initheadless({});
    heap_setbudget(size_t(1) << 30);
    cfgdefaults();
    cat.maxfiles = cat.maxsubdirs = cat.maxdisks = nfiles;
    std::string cnf = dir + "/ZORVELIN.CNF";
    FILE *fp = fopen(cnf.c_str(), "wb");
    if (!fp || writeconf(fp) != 0) return false;
    fclose(fp);
    if (catalloc(nfiles, ndisks * subsperdisk + 1, ndisks) != 0) return false;
    for (unsigned k = 0; k < ndbs; k++) {
        freecat();
        mkroot();
        filldb(k);
        char name[32];
        snprintf(name, sizeof name, "/C%03u.DIR", k);
        std::string path = dir + "/dbs" + name;
        fp = fopen(path.c_str(), "wb");
        if (!fp || writedb(fp) != 0) return false;
        fclose(fp);
        files->push_back(path);
    }
    return true;
}

spread repeat(int n, const std::vector<std::string> &args, const std::string &cwd)
{
    std::vector<double> v;
    for (int i = 0; i < n; i++) {
        double t = runms(args, cwd);
        if (t < 0) {
            fprintf(stderr, "bench_cli: %s failed\n", args[0].c_str());
            return {0, 0, 0};
        }
        v.push_back(t);
    }
    return spreadof(v);
}

} // namespace

int main()
{
    std::string dir = benchdir("cli");
    sh("mkdir -p '" + dir + "/dbs'");
    std::vector<std::string> files;
    if (!makedata(dir, &files)) {
        fprintf(stderr, "bench_cli: cannot write the databases\n");
        return 1;
    }
    long bytes = 0;
    for (const std::string &f : files) {
        FILE *fp = fopen(f.c_str(), "rb");
        fseek(fp, 0, SEEK_END);
        bytes += ftell(fp);
        fclose(fp);
    }
    setenv("NO_COLOR", "1", 1);
    unsetenv("ZORVDIR");
    unsetenv("ZORVCNF");
    unsetenv("ZORVHEAP");
    const int runs = 9;
    std::vector<std::string> grep = {"grep", "-c", "EXE"};
    grep.insert(grep.end(), files.begin(), files.end());
    std::vector<std::string> find = {ZORV_CLI, "find", "-d", "dbs", "*.EXE"};
    std::vector<std::string> dups = {ZORV_CLI, "dups", "-d", "dbs"};
    readall(files); // hot in the page cache
    runms(find, dir);
    std::vector<double> floor;
    for (int i = 0; i < runs; i++)
        floor.push_back(readall(files));
    spread zf = repeat(runs, find, dir), g = repeat(runs, grep, dir);
    spread zd = repeat(5, dups, dir);
    printf("%u databases of %u files (%.1f MB), a tenth with comments; hot cache, %d runs\n", ndbs,
           nfiles, static_cast<double>(bytes) / 1e6, runs);
    printf("  %-34s %9s %9s %9s\n", "ms", "min", "median", "max");
    printrow("zorv find '*.EXE' (whole process)", zf);
    printrow("grep -c EXE (anchor)", g);
    printrow("plain read of the files (floor)", spreadof(floor));
    printrow("zorv dups (whole process)", zd);
    printf("  zorv/grep (find, medians) = %.2f; zorv/floor = %.2f\n", zf.median / g.median,
           zf.median / spreadof(floor).median);
    return 0;
}
