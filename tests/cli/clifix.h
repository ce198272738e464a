// Test helpers for zorv: the built binary run with its status and both
// streams; the catalogue and settings of a session child written as the
// database and configuration files zorv reads; and what the menu's own
// dialogue and listing code make of the same catalogue, handed back from the
// child to compare.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalog/catalog.h"
#include "catalog/database.h"
#include "config/conffile.h"
#include "config/config.h"
#include "console/screen.h"
#include "console/sysinfo.h"
#include "platform/dos/conio.h"
#include "platform/drives/drivemap.h"
#include "report/lines.h"
#include "report/listing.h"
#include "report/output.h"
#include "report/select.h"
#include "tests/harness/session.h"
#include "tests/report/select_fix.h"
#include "tests/support/files.h"
#include "tests/support/shell.h"

namespace clifix
{

struct zrun {
    int status = -1;
    std::string out, err;
};

// zorv with the arguments (already quoted for the shell) in folder cwd, with
// no ZORVDIR or ZORVCNF to fall back on and standard input closed.
inline zrun zorv(const std::string &args, const std::string &cwd)
{
    zrun r;
    std::string errfile = cwd + "/zorv.err";
    std::string cmd = "cd " + support::q(cwd) + " && env -u ZORVDIR -u ZORVCNF -u ZORVHEAP " +
                      support::q(ZORV_CLI) + " " + args + " </dev/null 2>" + support::q(errfile);
    r.out = support::output(cmd, &r.status);
    r.err = support::readfile(errfile);
    return r;
}

// A host file with its carriage returns taken out (the menu's disk files
// end their lines with CR LF, zorv's output with LF).
inline std::string nocr(std::string s)
{
    std::string r;
    for (char c : s)
        if (c != '\r') r += c;
    return r;
}

// The catalogue in cat and the settings as dir/T.DIR and dir/T.CNF.
inline void writefiles(const std::string &dir)
{
    FILE *fp = fopen((dir + "/T.DIR").c_str(), "wb");
    ASSERT_TRUE(fp && writedb(fp) == 0);
    fclose(fp);
    fp = fopen((dir + "/T.CNF").c_str(), "wb");
    ASSERT_TRUE(fp && writeconf(fp) == 0);
    fclose(fp);
}

// The lines the file listings write for the entries of cat.sellist (those
// keep accepts) into a disk file without headings: the listing's own entry
// routine, each line ended.
inline std::string listing(int kind, const std::function<bool(unsigned)> &keep = nullptr)
{
    std::string path =
        std::string(ZORV_BUILD_DIR) + "/test-tmp/listing-" + std::to_string(getpid()) + ".txt";
    FILE *fp = fopen(path.c_str(), "wb");
    out.outdest = 'D';
    out.exporting = 0;
    out.headers = 0;
    out.pagelen = unlimited;
    out.curmargin = 0;
    out.pagewidth = static_cast<uint16_t>(cfg.prwidth);
    out.opened = 0;
    scr.outfp = fp;
    lst.kind = kind;
    lst.page = 1;
    lst.previdx = -1;
    lst.blanks = 0;
    for (unsigned i = 0; i < cat.nsel; i++)
        if (cat.sellist[i] < cat.nf && (!keep || keep(i))) listentry(cat.sellist[i], 0);
    fclose(fp);
    scr.outfp = nullptr;
    std::string text = support::readfile(path);
    remove(path.c_str());
    return text;
}

// What the menu's path gave, and the folder the files were written to.
struct menuside {
    int rc = -1;
    std::string selected; // the selection's labels
    std::string text;     // the listing (or the report file) the menu's code wrote
};

// Runs call in a session child over the three disks of the selection tests
// (after setup), with the key script; the catalogue and settings are
// written to dir first, and call's text comes back.
inline menuside menu(const std::string &dir, const std::vector<std::string> &keys,
                     const std::function<void()> &setup, const std::function<std::string()> &call)
{
    menuside m;
    std::string textfile = dir + "/menu.txt";
    auto o = selfix::run(
        keys,
        [&] {
            // Drives as the report tests have them: only C:, the host.
            setenv("ZORVDRIVES", "A=;B=", 1);
            setenv("MTOOLSRC", "/dev/null", 1);
            drivemap_reset();
            sys.dosver = dos_version(); // DOS 5: the fixed drive needs no probe
            if (setup) setup();
            writefiles(dir);
        },
        [&] {
            std::string text = call();
            support::writefile(textfile, text);
            return 0;
        });
    m.rc = o.rc;
    m.selected = o.selected;
    m.text = support::readfile(textfile);
    EXPECT_FALSE(o.shot.script_ended) << o.shot.all();
    return m;
}

// Builds a catalogue with build (from an empty one of the given room) in a
// session child and writes it as the database file path, with the default
// settings as dir-of-path/T.CNF when cnf is set.
inline void makedb(const std::string &path, const std::function<void()> &build, bool cnf = false)
{
    session s;
    s.cwd = path.substr(0, path.rfind('/'));
    s.timeout_s = 20;
    screenshot shot = run_child(s, [&] {
        catfix::fresh(400, 60, 20);
        cfgdefaults();
        build();
        FILE *fp = fopen(path.c_str(), "wb");
        if (fp && writedb(fp) == 0 && fclose(fp) == 0) {
            if (cnf) {
                FILE *cf = fopen((s.cwd + "/T.CNF").c_str(), "wb");
                if (cf) writeconf(cf), fclose(cf);
            }
        }
        pc_exit(0);
    });
    ASSERT_TRUE(support::fileexists(path)) << shot.all();
}

} // namespace clifix
