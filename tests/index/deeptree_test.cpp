// Trees deeper than the walk's path buffers: every subdirectory that fits is
// entered, and each one that does not is named in a notice, counted by the
// --More-- paging, while the walk goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "config/config.h"
#include "index/diskadd.h"
#include "index/scan.h"
#include "tests/index/addfix.h"

namespace
{

constexpr const char *notice = "Path too long, subdirectory skipped: ";

// A 30-level chain LEVEL001\LEVEL002\...: "D:\" and 9 bytes a level put the
// 27th level's path at 246 bytes, where a subdirectory name of up to 4
// characters still leaves room for its "\*.*" in 255 bytes. Every folder
// holds F.TXT. extra names more subdirectories of the 27th level.
struct deeptree {
    std::string top;
    std::vector<std::string> fits;    // DOS paths (no drive) of the folders the walk enters
    std::vector<std::string> skipped; // full DOS paths of the folders it must skip, in walk order

    deeptree(const std::string &dir, const std::vector<std::string> &extra)
    {
        top = dir + "/tree";
        idxfix::sh("mkdir -p " + idxfix::quote(top));
        idxfix::writefile(top + "/F.TXT", "root");
        std::string host = top, dos;
        for (int n = 1; n <= 30; n++) {
            char name[16];
            snprintf(name, sizeof name, "LEVEL%03d", n);
            host += std::string("/") + name;
            idxfix::sh("mkdir " + idxfix::quote(host));
            idxfix::writefile(host + "/F.TXT", std::string(size_t(n), 'f'));
            if (n == 28) skip(dos, name);
            dos += std::string("\\") + name;
            if (n <= 27) fits.push_back(dos);
            if (n == 27) level27(host, dos, extra);
        }
        // The walk meets LEVEL028 after A and ABCD (with ABCD's Q) and before
        // the extra names that sort after it.
        std::sort(skipped.begin(), skipped.end(), [](const std::string &a, const std::string &b) {
            return walkorder(a) < walkorder(b);
        });
    }

    // The 27th level's other subdirectories: A and ABCD fit, ABCD's own Q
    // does not, and neither do ABCDE nor the extra names.
    void level27(const std::string &host, const std::string &dos,
                 const std::vector<std::string> &extra)
    {
        for (const char *name : {"A", "ABCD"}) {
            idxfix::sh("mkdir " + idxfix::quote(host + "/" + name));
            idxfix::writefile(host + "/" + name + "/F.TXT", name);
            fits.push_back(dos + "\\" + name);
        }
        idxfix::sh("mkdir " + idxfix::quote(host + "/ABCD/Q"));
        skip(dos + "\\ABCD", "Q");
        std::vector<std::string> more = extra;
        more.push_back("ABCDE");
        for (auto &name : more) {
            idxfix::sh("mkdir " + idxfix::quote(host + "/" + name));
            skip(dos, name);
        }
    }

    void skip(const std::string &dos, const std::string &name)
    {
        skipped.push_back("D:" + dos + "\\" + name);
    }

    // Paths in the order of a depth-first walk over names in byte order.
    static std::string walkorder(const std::string &path)
    {
        std::string key = path;
        for (char &c : key)
            if (c == '\\') c = '\x01';
        return key;
    }
};

// Each screen as the user saw it at a key read, unwrapped.
std::vector<std::string> unwrapped(const screenshot &shot)
{
    std::vector<std::string> out;
    for (auto &frame : shot.frames)
        out.push_back(unwrap(frame));
    return out;
}

size_t count(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

limits fromdrive_d(uint16_t files = 400, uint16_t subdirs = 60)
{
    limits l;
    l.files = files;
    l.subdirs = subdirs;
    l.second = "D";
    l.prepare = [] {
        sys.dosver = 500; // a host folder is a fixed disk from DOS 3.30 on
        snprintf(cfg.idxroot[0], sizeof cfg.idxroot[0], "D:\\");
        snprintf(cfg.idxspec[0], sizeof cfg.idxspec[0], "D:\\*.*");
    };
    return l;
}

std::string scratch()
{
    return scratchdir("deeptree-" + testname());
}

} // namespace

TEST(deeptree, every_subdirectory_that_fits_is_entered_and_each_other_one_named)
{
    deeptree t(scratch(), {});
    ASSERT_EQ(t.fits.size(), 29u);
    ASSERT_EQ(t.skipped.size(), 3u);
    added r = runadd("D=" + t.top + ":label=DEEP", {"Space", "x"}, adddisks, fromdrive_d());
    ASSERT_EQ(r.cat.disks.size(), 1u) << r.shot.all();
    EXPECT_EQ(r.cat.disks[0].subdirs, t.fits.size());

    // The subdirectory table holds exactly the folders that fit, in walk order.
    std::vector<std::string> subs;
    for (size_t i = 1; i < r.cat.subdirs.size(); i++) // entry 0 is the catalogue's root
        subs.push_back(r.cat.subdirs[i].second);
    std::vector<std::string> want = t.fits;
    std::sort(want.begin(), want.end(), [](const std::string &a, const std::string &b) {
        return deeptree::walkorder(a) < deeptree::walkorder(b);
    });
    EXPECT_EQ(subs, want);
    // Each of them has its ID record and its F.TXT; so has the root.
    size_t ids = 0, fs = 0;
    for (auto &f : r.cat.files) {
        ids += f.ext == "ID" && f.name.empty();
        fs += f.name == "F" && f.ext == "TXT";
    }
    EXPECT_EQ(ids, 1 + t.fits.size()); // the disk's own ID record too
    EXPECT_EQ(fs, 1 + t.fits.size());

    // One notice per skipped folder, in walk order, the whole path named;
    // the walk waited for no key on the way.
    ASSERT_EQ(r.shot.frames.size(), 2u) << r.shot.all();
    std::string seen = unwrapped(r.shot).back();
    size_t at = 0;
    for (auto &path : t.skipped) {
        SCOPED_TRACE(path);
        EXPECT_EQ(count(seen, notice + path + "\n"), 1u) << seen;
        size_t here = seen.find(notice + path + "\n");
        EXPECT_GE(here, at);
        at = here;
    }
    EXPECT_EQ(count(seen, notice), t.skipped.size());
}

TEST(deeptree, notices_are_counted_by_the_more_paging_row_by_row)
{
    // Twelve skipped folders of 4 screen rows each fill two pages: nothing
    // may scroll away before a --More-- has shown it.
    std::vector<std::string> extra;
    for (char c = 'K'; c < 'K' + 11; c++)
        extra.push_back(std::string(8, c));
    deeptree t(scratch(), extra);
    ASSERT_EQ(t.skipped.size(), 14u);
    // Any key but Ctrl-C goes on at --More--; the first x after the disk ends the command.
    std::vector<std::string> keys(8, "x");
    keys.insert(keys.begin(), "Space");
    added r = runadd("D=" + t.top + ":label=DEEP", keys, adddisks, fromdrive_d());
    ASSERT_EQ(r.cat.disks.size(), 1u) << r.shot.all();
    EXPECT_EQ(r.cat.disks[0].subdirs, t.fits.size());
    std::vector<std::string> pages = unwrapped(r.shot);
    size_t more = 0;
    for (auto &p : pages)
        more += p.find("--More--") != std::string::npos;
    EXPECT_GE(more, 2u);
    for (auto &path : t.skipped) {
        SCOPED_TRACE(path);
        bool whole = false;
        for (auto &p : pages)
            whole |= p.find(notice + path + "\n") != std::string::npos;
        EXPECT_TRUE(whole);
    }
}

TEST(deeptree, the_dir_listing_names_the_skipped_folders_too)
{
    deeptree t(scratch(), {});
    session s;
    s.env = idxfix::sessionenv("D=" + t.top);
    s.keys = std::vector<std::string>(12, "Space");
    screenshot shot = run_child(s, [] {
        drivemap_reset();
        screenfix::fresh(0);
        catbuild::fresh(400, 60, 20);
        sys.dosver = 500;
        scan.linecount = 1;
        zorvfl("D:\\", 1);
        result_put("files", cat.nf);
    });
    EXPECT_FALSE(shot.timed_out);
    EXPECT_EQ(shot.value<int>("files"), 0);
    std::string all;
    for (auto &p : unwrapped(shot))
        all += p;
    all += unwrap(shot.all());
    for (auto &path : t.skipped) {
        SCOPED_TRACE(path);
        EXPECT_NE(all.find(notice + path), std::string::npos) << all;
    }
    // The deepest folder that fits is listed with its file; nothing below the skipped ones.
    EXPECT_NE(all.find("D:" + t.fits[26] + "\\*.*"), std::string::npos);
    EXPECT_EQ(all.find("LEVEL028\\*.*"), std::string::npos);
}
