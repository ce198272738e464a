// Test helpers for the comment editor: addcom run in a forked child on the
// headless console over a catalogue built in memory, a drive map and a key
// script; the screen, the catalogue, a log of the bells and a few facts of
// the run come back.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "comment/comment.h"
#include "comment/editor.h"
#include "config/config.h"
#include "platform/video/ansi.h"
#include "platform/drives/drivemap.h"
#include "platform/term/headless.h"
#include "platform/sys/heap.h"
#include "platform/sys/pc.h"
#include "tests/console/screenfix.h"
#include "tests/harness/session.h"
#include "tests/index/catbuild.h"
#include "tests/index/idxfix.h"
#include "console/sysinfo.h"
#include "tests/support/files.h"

namespace comfix
{

struct options {
    int mode = 0;                  // screen mode
    int pfibm = 1;                 // function-key layout
    std::string drives = "A=;B=";  // ZORVDRIVES
    char drive = 'A';              // the first indexing drive
    size_t heap = 0;               // when set: bytes left in the budget once the catalogue is built
    bool bells = false;            // log the bells per key read (the harness frames are lost)
    int helpmode = 0;              // the help mode the run starts with
    std::function<void()> prepare; // builds the catalogue
};

struct result {
    screenshot shot;
    catbuild::snapshot cat;
    bool returned = false; // addcom came back
    int dirty = 0;         // cat.dirty after it
    int helpmode = 0;      // the help mode after it
    long kept = 0;         // heap bytes in use after it minus before it
    std::string bells;     // one character per key read: '!' a bell rang since the read before
};

// One disk with files of every kind the editor shows, in table order:
// 0 the disk's ID record, 1 README.TXT (comment "old comment", category
// "Docs"), 2 GAME.EXE, 3 the ID record of \UTIL, 4 ZIP.COM in \UTIL.
inline void workdisk()
{
    catbuild::disk("WORK")
        .file("README", "TXT", 100, 0x1021, "old comment", "Docs")
        .file("GAME", "EXE")
        .dir("\\UTIL")
        .file("ZIP", "COM")
        .done();
}

inline std::string &bellpath()
{
    static std::string p;
    return p;
}

inline void logbell()
{
    std::ofstream(bellpath(), std::ios::app) << (ansi.bell ? '!' : '.');
    ansi.bell = false;
}

using support::readfile;

// The keys that choose every record, unsorted.
inline std::vector<std::string> all(std::vector<std::string> keys)
{
    keys.insert(keys.begin(), {"Enter", "Enter"});
    return keys;
}

inline result run(const std::vector<std::string> &keys, const options &o = {})
{
    const auto *t = ::testing::UnitTest::GetInstance()->current_test_info();
    static int runs = 0;
    std::string dir = scratchdir(std::string("comfix-") + t->name() + "-" + std::to_string(++runs));
    session s;
    s.keys = keys;
    s.cwd = dir;
    s.timeout_s = 30;
    s.env = idxfix::sessionenv(o.drives);
    s.env.emplace_back("MTOOLSRC", "/dev/null");
    bellpath() = dir + "/bells";
    screenshot shot = run_child(s, [&] {
        drivemap_reset();
        screenfix::fresh(o.mode);
        sys.dosver = 500;
        catbuild::fresh();
        categories(cats_init);
        conset.pfibm = o.pfibm;
        snprintf(cfg.idxroot[0], sizeof cfg.idxroot[0], "%c:\\", o.drive);
        snprintf(cfg.idxspec[0], sizeof cfg.idxspec[0], "%c:\\*.*", o.drive);
        if (o.prepare) o.prepare();
        cat.dirty = 0;
        helpmode = o.helpmode;
        if (o.bells) hl_setframehook(logbell);
        size_t before = heap_inuse();
        if (o.heap) heap_setbudget(before + o.heap);
        addcom();
        long kept = static_cast<long>(heap_inuse()) - static_cast<long>(before);
        std::ofstream(dir + "/facts") << cat.dirty << " " << helpmode << " " << kept << "\n";
        catbuild::save(catbuild::take(), dir + "/catalogue");
        pc_exit(0);
    });
    EXPECT_FALSE(shot.timed_out);
    result r;
    r.shot = shot;
    r.bells = readfile(dir + "/bells");
    std::ifstream facts(dir + "/facts");
    if (facts >> r.dirty >> r.helpmode >> r.kept) {
        r.returned = true;
        r.cat = catbuild::load(dir + "/catalogue");
    }
    return r;
}

// Row r of the screen from column col, trailing blanks removed.
inline std::string at(const screenshot &s, int row, int col)
{
    std::string r = s.row(row);
    return r.size() > static_cast<size_t>(col) ? r.substr(static_cast<size_t>(col)) : "";
}

} // namespace comfix
