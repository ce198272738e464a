// Test helpers for the selection and the sort: a catalogue of three disks
// with root files, subdirectories, an .ARC file with members, comments and
// categories; records named for reading results; and a dialogue run in a
// forked child on the headless console with its result handed back.
#pragma once
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report/select.h"
#include "report/sort.h"
#include "catalog/catalog.h"
#include "config/config.h"
#include "platform/sys/heap.h"
#include "tests/console/keyfix.h"
#include "tests/index/catbuild.h"
#include "tests/support/dosstamp.h"

namespace selfix
{

using support::dosdate;

// The configured exceptions: *.BAK and PKX.*.
inline void exceptions()
{
    auto *a = static_cast<specnode *>(zcalloc(1, sizeof(specnode)));
    auto *b = static_cast<specnode *>(zcalloc(1, sizeof(specnode)));
    strcpy(a->name, "*"), strcpy(a->ext, "BAK");
    strcpy(b->name, "PKX"), strcpy(b->ext, "*");
    a->next = b;
    cfg.exceptions = a;
}

// Indices: 0 <WORK>, 1 COMMAND.COM, 2 README.DOC, 3 NOTES.BAK, 4 DATA1,
// 5 <\UTIL>, 6 TOOLS.ARC, 7 ARCE.COM and 8 PKX.EXE (members of 6), 9 <WORKS>,
// 10 DATA12, 11 BIG.DAT, 12 <GAMES>, 13 ROGUE.EXE, 14 <\SAVE>, 15 SAVE1.DAT.
inline void threedisks()
{
    catbuild::fresh();
    using catbuild::disk;
    disk("WORK")
        .file("COMMAND", "COM", 25307, dosdate(1988, 1, 1))
        .file("README", "DOC", 1200, dosdate(1988, 12, 31), "OLD BAKERY LIST", "Business")
        .file("NOTES", "BAK", 300, dosdate(1987, 12, 31))
        .file("DATA1", "", 100, dosdate(1988, 6, 1))
        .dir("\\UTIL", "tools dir")
        .file("TOOLS", "ARC", 5000, dosdate(1989, 1, 1), "Archive of tools", "Utilities")
        .member("ARCE", "COM", 3000, dosdate(1986, 5, 5))
        .member("PKX", "EXE", 4000, dosdate(1986, 5, 6), "packer")
        .done();
    disk("WORKS")
        .file("DATA12", "", 100, dosdate(1988, 6, 2))
        .file("BIG", "DAT", 2000000, dosdate(1990, 1, 1))
        .done();
    disk("GAMES")
        .file("ROGUE", "EXE", 120000, dosdate(1988, 3, 3), nullptr, "Games")
        .dir("\\SAVE")
        .file("SAVE1", "DAT", 2048, dosdate(1989, 2, 2), "First save")
        .done();
}

// NAME.EXT of a file (NAME without an extension), <VOLUME> or <\PATH> of an ID record.
inline std::string label(uint16_t i)
{
    const filerec &f = cat.filetab[i];
    if (f.name[0] == '\0') {
        if (f.sub == 0) {
            std::string v = cat.disktab[f.disk].name;
            return "<" + v.substr(0, v.find_last_not_of(' ') + 1) + ">";
        }
        return std::string("<") + cat.subpath[f.sub] + ">";
    }
    return std::string(f.name) + (f.ext[0] ? "." : "") + f.ext;
}

// The first cat.nsel entries of sellist as labels separated by blanks.
inline std::string selection()
{
    std::string s;
    for (unsigned k = 0; k < cat.nsel; k++)
        s += (k ? " " : "") + label(cat.sellist[k]);
    return s;
}

// Every criterion value of sel released.
inline bool valuesnull()
{
    return !sel.selspec && !sel.rejspec && !sel.subpat && !sel.diskpat && !sel.compat &&
           !sel.catpat && !sel.subrej && !sel.diskrej && !sel.comrej && !sel.catrej;
}

struct outcome {
    screenshot shot;
    int rc = -1;                    // what the call returned (-1: the run ended early)
    std::string selected;           // selection() after the call
    bool freed = false;             // heap back where it was and every value null
    std::string bells;              // one character per key read, as keyfix::bells()
    std::string extra;              // what the probe returned
    std::vector<std::string> first; // the screen at the first key read, blanks trimmed
};

// The screen's rows as they stood at the first key read in the child.
inline std::vector<std::string> &firstscreen()
{
    static std::vector<std::string> rows;
    return rows;
}

// The frame hook: the bell log, and the screen at the first key read.
inline void frame()
{
    if (firstscreen().empty())
        for (int r = 0; r < conset.rows; r++) {
            std::string row = screenfix::row(r);
            firstscreen().push_back(row.substr(0, row.find_last_not_of(' ') + 1));
        }
    keyfix::logbell();
}

// Runs call (default getsel(0)) over the three disks, after setup; probe
// runs after the call and its text comes back in extra.
inline outcome run(const std::vector<std::string> &keys,
                   const std::function<void()> &setup = nullptr,
                   const std::function<int()> &call = nullptr,
                   const std::function<std::string()> &probe = nullptr)
{
    static int runs = 0;
    session s;
    s.keys = keys;
    s.timeout_s = 20;
    // Tests run in parallel processes: the folder is the test's own.
    const auto *t = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = t ? std::string(t->test_suite_name()) + "-" + t->name() : "select";
    s.cwd = scratchdir(name + "-" + std::to_string(++runs));
    std::string resfile = s.cwd + "/result.txt";
    outcome o;
    o.shot = run_child(s, [&] {
        screenfix::fresh(0);
        categories(cats_init);
        threedisks();
        sel = selstate{};
        srt = sortstate{};
        if (setup) setup();
        keyfix::bells().clear();
        firstscreen().clear();
        hl_setframehook(frame);
        size_t before = heap_inuse();
        int rc = call ? call() : getsel(0);
        keyfix::logbell();
        bool freed = heap_inuse() == before && valuesnull();
        std::ofstream f(resfile);
        f << rc << "\n"
          << selection() << "\n"
          << freed << "\n"
          << keyfix::bells() << "\n"
          << (probe ? probe() : "") << "\n";
        for (auto &row : firstscreen())
            f << row << "\n";
        f.close();
        pc_exit(0);
    });
    std::ifstream f(resfile);
    std::string line;
    if (std::getline(f, line)) o.rc = std::stoi(line);
    std::getline(f, o.selected);
    if (std::getline(f, line)) o.freed = line == "1";
    std::getline(f, o.bells);
    std::getline(f, o.extra);
    while (std::getline(f, line))
        o.first.push_back(line);
    return o;
}

} // namespace selfix
