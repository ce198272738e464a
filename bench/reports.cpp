// Benchmark of the reports' work on a full catalogue (16379 files, 2000
// subdirectories, 300 disks): getsel of every file beside one plain pass over
// the table, the sort by disk, subdirectory, name and extension, the sort's
// growth with the count beside its peer std::sort (the same indices, the same
// comparison), and two whole reports to disk files.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/benchdir.h"
#include "catalog/catalog.h"
#include "console/msgbuf.h"
#include "config/config.h"
#include "console/screen.h"
#include "console/sysinfo.h"
#include "platform/dos/conio.h"
#include "platform/dos/dosfile.h"
#include "platform/term/headless.h"
#include "platform/sys/heap.h"
#include "report/listing.h"
#include "report/select.h"
#include "report/sort.h"
#include "tests/support/sortkeys.h"

namespace
{

constexpr unsigned nfiles = 16379, nsubs = 2000, ndisks = 300;
constexpr int repeats = 15;

// Disks in order, each with its share of subdirectories and files; names
// and extensions from small pools so that keys tie as in a real catalogue;
// an .ARC file with three members now and then; a comment on every third.
void fill(std::mt19937 &rng)
{
    auto r = [&rng](unsigned n) { return static_cast<unsigned>(rng() % n); };
    const char *names[] = {"READ",  "SETUP", "INSTALL", "DATA",   "GAME", "WORD",
                           "BASIC", "TOOLS", "CONFIG",  "AUTOEX", "LIST", "X"};
    const char *exts[] = {"COM", "EXE", "DOC", "", "TXT", "BAT", "SYS", "BAS"};
    catalloc(nfiles, nsubs + 1, ndisks);
    for (unsigned d = 0; d < ndisks; d++) {
        diskrec &v = cat.disktab[cat.nv++];
        snprintf(v.name, sizeof v.name, "DISK%07u", r(100000));
        v.total = 1457664;
        v.free = r(1457664);
        v.indexed = static_cast<uint16_t>((8 << 9) | (7 << 5) | 1);
        v.bootable = 'N';
    }
    for (unsigned s = 0; s < nsubs; s++) {
        char path[40];
        snprintf(path, sizeof path, "\\DIR%04u\\SUB%04u", r(300), s);
        cat.subdisk[cat.ns] = static_cast<uint16_t>(s * ndisks / nsubs);
        cat.subpath[cat.ns++] = zstrdup(path);
    }
    uint16_t arc = 0;
    for (unsigned i = 0; i < nfiles; i++) {
        filerec &f = cat.filetab[cat.nf++];
        f = filerec{};
        bool member = i % 50 > 0 && i % 50 < 4;
        snprintf(f.name, sizeof f.name, "%s", member || i % 50 ? names[r(12)] : "ARCHIVE");
        snprintf(f.ext, sizeof f.ext, "%s", i % 50 == 0 ? "ARC" : exts[r(8)]);
        f.size = r(360000);
        f.date = static_cast<uint16_t>((r(10) << 9) | ((1 + r(12)) << 5) | (1 + r(28)));
        f.time = static_cast<uint16_t>(r(65536));
        f.disk = static_cast<uint16_t>(i * ndisks / nfiles);
        f.sub = static_cast<uint16_t>(1 + i * nsubs / nfiles);
        if (i % 50 == 0) arc = static_cast<uint16_t>(i);
        if (member) {
            f.disk |= arcmember;
            f.sub = arc;
        }
        if (i % 3 == 0) f.comment = zstrdup("A comment of a plain length");
    }
}

double ms(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// One figure measured `repeats` times: setup is not timed, run is.
struct job {
    const char *name;
    std::function<void()> setup;
    std::function<void()> run;
};

std::vector<double> measure(const job &j)
{
    std::vector<double> t;
    for (int k = 0; k < repeats; k++) {
        if (j.setup) j.setup();
        auto t0 = std::chrono::steady_clock::now();
        j.run();
        t.push_back(ms(std::chrono::steady_clock::now() - t0));
    }
    std::sort(t.begin(), t.end());
    return t;
}

void show(const char *name, const std::vector<double> &t)
{
    printf("%-44s min %8.3f  median %8.3f  max %8.3f ms\n", name, t.front(), t[t.size() / 2],
           t.back());
}

// A key script: each text typed key by key, "\r" for RETURN.
std::vector<hlkey> script(std::initializer_list<const char *> texts)
{
    std::vector<hlkey> keys;
    for (const char *t : texts)
        for (; *t; t++)
            keys.push_back({static_cast<uint16_t>(static_cast<unsigned char>(*t)), hl_atread});
    return keys;
}

// RETURN for getsel's option line (option 0: every file).
void answerall()
{
    pc_initheadless(script({"\r"}));
}

// getsel as the reports call it, after answerall: the menu, the option line
// and the pass of rejectfile over the table.
void selectall()
{
    if (getsel(0) != 0 || cat.nsel != cat.nf) {
        fprintf(stderr, "bench_reports: the selection of every file failed\n");
        exit(1);
    }
}

// The selection's floor: every record looked at once and its index kept.
void tablepass()
{
    uint16_t n = 0;
    for (uint16_t i = 0; i < cat.nf; i++)
        if (cat.filetab[i].name[0] != '\x01') cat.sellist[n++] = i;
    cat.nsel = n;
}

// The first n file indices in a shuffled order, the same for every repeat.
std::vector<uint16_t> shuffled(unsigned n)
{
    std::vector<uint16_t> v(n);
    for (unsigned i = 0; i < n; i++)
        v[i] = static_cast<uint16_t>(i);
    std::mt19937 rng(n);
    std::shuffle(v.begin(), v.end(), rng);
    return v;
}

long comparisons = 0;
int countcmp(const uint16_t *a, const uint16_t *b)
{
    comparisons++;
    return filecmp(a, b);
}

// The sort of n records by the current keys: isort against std::sort.
void sortgrowth(unsigned n)
{
    const std::vector<uint16_t> start = shuffled(n);
    std::vector<uint16_t> v;
    auto reset = [&] { v = start; };
    char name[64];
    snprintf(name, sizeof name, "isort, %u records", n);
    auto ours = measure({name, reset, [&] { isort(v.data(), static_cast<uint16_t>(n), filecmp); }});
    show(name, ours);
    snprintf(name, sizeof name, "std::sort, %u records (peer)", n);
    auto peer = measure({name, reset, [&] {
                             std::sort(v.begin(), v.end(),
                                       [](uint16_t a, uint16_t b) { return filecmp(&a, &b) < 0; });
                         }});
    show(name, peer);
    v = start;
    comparisons = 0;
    isort(v.data(), static_cast<uint16_t>(n), countcmp);
    double nlogn = n * std::log2(static_cast<double>(n));
    double med = ours[ours.size() / 2], pmed = peer[peer.size() / 2];
    printf("    n log2 n = %.0f; comparisons / (n log2 n) = %.2f; ns / (n log2 n) = %.1f; "
           "isort/std::sort (median times) = %.2f\n",
           nlogn, static_cast<double>(comparisons) / nlogn, med * 1e6 / nlogn, med / pmed);
}

// Whole reports over the table, dialogues answered by a script: P sorted by
// 3,4,1,2 to a disk file with headers, and U (names alone decide) to a disk
// file.
void listingtimes()
{
    if (chdir(benchdir("reports").c_str()) != 0) return;
    sys.dosver = dos_version(); // as start-up reads it: the drives' queries need it
    sys.today = {1988, 12, 3, 9, 5, 0};
    const job jobs[] = {
        {"P by 3,4,1,2 to a disk file",
         [] {
             dos_unlink("P.TXT");
             pc_initheadless(script({"\r", "3,4,1,2\r", "D", "P.TXT\r", "\r", "\r"}));
             sel.skipid = 0;
         },
         [] { listfiles(k_print); }},
        {"U to a disk file",
         [] {
             dos_unlink("U.TXT");
             pc_initheadless(script({"\r", "N", "D", "U.TXT\r", "\r"}));
             sel.skipid = 1;
         },
         [] { listfiles(k_dups); }},
    };
    for (const job &j : jobs)
        show(j.name, measure(j));
}

} // namespace

int main()
{
    pc_initheadless({});
    coninit();
    msgbuf = static_cast<char *>(zcalloc(msgbufsize, 1));
    std::mt19937 rng(1988);
    fill(rng);
    printf("catalogue of %u files, %u subdirectories, %u disks; %d repeats\n", cat.nf, cat.ns,
           cat.nv, repeats);

    // The reports' steps on the whole table; a report's own figure goes here too.
    auto picked = measure({"getsel", answerall, selectall});
    show("getsel, every file (RETURN at the line)", picked);
    auto pass = measure({"table pass", nullptr, tablepass});
    show("one pass over the table (floor)", pass);
    printf("    getsel/table pass (median times) = %.2f\n",
           picked[picked.size() / 2] / pass[pass.size() / 2]);
    const job jobs[] = {
        {"sort the selection by keys 3,4,1,2",
         [] {
             answerall();
             selectall();
             std::mt19937 mix(7);
             std::shuffle(cat.sellist, cat.sellist + cat.nsel, mix);
             support::setkeylist({3, 4, 1, 2});
         },
         [] { isort(cat.sellist, cat.nsel, filecmp); }},
    };
    for (const job &j : jobs)
        show(j.name, measure(j));

    support::setkeylist({3, 4, 1, 2});
    for (unsigned n : {1000u, 4000u, nfiles})
        sortgrowth(n);
    listingtimes();
    return 0;
}
