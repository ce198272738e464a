// Test helpers for the file and volume listings: catalogues appended record
// by record in this process, a report run in a forked child on the headless
// console (fresh settings, the clock read as start-up reads it), host files
// read back, and the screen rows of a run.
#pragma once
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "catalog/catalog.h"
#include "config/config.h"
#include "console/msgbuf.h"
#include "console/onbreak.h"
#include "console/sysinfo.h"
#include "platform/dos/conio.h"
#include "platform/drives/drivemap.h"
#include "platform/sys/heap.h"
#include "platform/sys/pc.h"
#include "report/lines.h"
#include "report/listing.h"
#include "report/output.h"
#include "report/select.h"
#include "report/sort.h"
#include "tests/console/screenfix.h"
#include "tests/harness/session.h"
#include "tests/support/files.h"
#include "tests/support/dosstamp.h"

namespace lfix
{

using support::dosdate;
using support::dostime;

// A fresh, empty catalogue (root entry only) and the message buffer.
inline void emptycat(uint16_t files = 400, uint16_t subdirs = 60, uint16_t disks = 40)
{
    if (cat.filetab) catrelease();
    msgalloc();
    catalloc(files, subdirs, disks);
}

// Appends a file record; returns its index.
inline uint16_t addfile(uint16_t disk, uint16_t sub, const char *name, const char *ext,
                        uint32_t size = 0, uint16_t date = 0, uint16_t time = 0,
                        const char *comment = nullptr, const char *category = nullptr)
{
    filerec &r = cat.filetab[cat.nf];
    r = filerec{};
    snprintf(r.name, sizeof r.name, "%s", name);
    snprintf(r.ext, sizeof r.ext, "%s", ext);
    r.size = size;
    r.date = date;
    r.time = time;
    r.disk = disk;
    r.sub = sub;
    r.comment = comment ? zstrdup(comment) : nullptr;
    r.category = category ? zstrdup(category) : nullptr;
    return cat.nf++;
}

// Appends a disk record and its volume ID record; returns the disk index.
inline uint16_t adddisk(const char *name, uint32_t total = 362496, uint32_t free = 1024,
                        uint16_t indexed = dosdate(1988, 7, 1), char bootable = 'N',
                        const char *comment = nullptr, const char *category = nullptr)
{
    diskrec &d = cat.disktab[cat.nv];
    d = diskrec{};
    snprintf(d.name, sizeof d.name, "%-11.11s", name);
    d.total = total;
    d.free = free;
    d.indexed = indexed;
    d.bootable = bootable;
    addfile(cat.nv, 0, "", "ID", 0, 0, 0, comment, category);
    return cat.nv++;
}

// Appends a subdirectory of disk and its ID record; returns the entry.
inline uint16_t addsub(uint16_t disk, const char *path)
{
    cat.subdisk[cat.ns] = disk;
    cat.subpath[cat.ns] = zstrdup(path);
    addfile(disk, cat.ns, "", "ID");
    return cat.ns++;
}

// The clock as start-up reads it (ZORVCLOCK set in the run's environment).
inline void readclock()
{
    int hund = 0;
    dos_getdate(&sys.today.year, &sys.today.month, &sys.today.day);
    dos_gettime(&sys.today.hour, &sys.today.min, &sys.today.sec, &hund);
}

struct result {
    screenshot shot;
    std::string dir; // the run's folder, C:'s current folder
};

// Runs body in build/test-tmp/<name> with the keys: a freshly started
// program's settings (screen mode 0, date order set), the clock of clock,
// A: and B: empty, the printer a file PRN.OUT in the folder.
inline result run(const std::string &name, const std::vector<std::string> &keys,
                  const std::function<void()> &body,
                  const std::string &clock = "1988-12-03 09:05:00",
                  std::vector<std::pair<std::string, std::string>> env = {})
{
    session s;
    s.cwd = scratchdir("listing-" + name);
    s.keys = keys;
    s.timeout_s = 30;
    s.env = {{"ZORVDRIVES", "A=;B="},
             {"MTOOLSRC", "/dev/null"},
             {"ZORVCLOCK", clock},
             {"ZORVPRN", s.cwd + "/PRN.OUT"}};
    for (auto &e : env) {
        bool replaced = false;
        for (auto &have : s.env)
            if (have.first == e.first) have.second = e.second, replaced = true;
        if (!replaced) s.env.push_back(e);
    }
    screenshot shot = run_child(s, [&] {
        screenfix::fresh(0);
        drivemap_reset();
        installbreak();
        sys.dosver = dos_version();
        readclock();
        setdateorder();
        emptycat();
        body();
        pc_exit(0);
    });
    return {shot, s.cwd};
}

using support::readfile;

// The rows of the final screen from first to last, trailing blanks removed.
inline std::vector<std::string> rows(const screenshot &shot, int first, int last)
{
    std::vector<std::string> v;
    for (int r = first; r <= last; r++)
        v.push_back(shot.row(r));
    return v;
}

// The lines of a report file split at CR LF; rest gets what follows the
// last CR LF.
inline std::vector<std::string> crlflines(const std::string &bytes, std::string *rest = nullptr)
{
    std::vector<std::string> v;
    size_t at = 0;
    for (size_t e; (e = bytes.find("\r\n", at)) != std::string::npos; at = e + 2)
        v.push_back(bytes.substr(at, e - at));
    if (rest) *rest = bytes.substr(at);
    return v;
}

} // namespace lfix
