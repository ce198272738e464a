// The walk reads each directory of a FAT image once and searches it once
// (the subdirectory pass takes the names the file pass saw), with the
// records mdir's listing gives, and a label written through the FCB calls
// shows in the next search of the root.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "index/scan.h"
#include "tests/fixtures/images.h"
#include "tests/index/idxfix.h"
#include "tests/index/addrun.h"
#include "tests/index/mdirwant.h"
#include "console/conmode.h"
#include "console/onbreak.h"
#include "catalog/catalog.h"
#include "platform/dos/dosdisk.h"
#include "platform/drives/drvsrc.h"

namespace
{

class scanonce_t : public ::testing::Test
{
  protected:
    std::string dir;
    void SetUp() override
    {
        dir = scratchdir(
            "scanonce-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    void TearDown() override { catrelease(); }
    void walk(const std::string &img)
    {
        idxfix::setenvs("A=" + img);
        idxfix::fresh();
        cat.nv = 0;
        scan.cursub = 0;
        scan.linecount = 1;
        cbrk.aborted = 0;
        dos_diskreset();
        zorvfl("A:\\", 0);
    }
};

} // namespace

TEST_F(scanonce_t, each_directory_is_read_once_per_walk)
{
    struct {
        const char *name;
        std::vector<std::string> dirs; // made in this order
        std::vector<std::string> files;
    } cases[] = {
        {"rootonly", {}, {"A.TXT", "B.TXT"}},
        {"flat", {"D1", "D2", "D3"}, {"D1/X.TXT", "D3/Y.TXT", "Z.TXT"}},
        {"deep", {"A", "A/B", "A/B/C", "E"}, {"A/B/C/F.TXT", "E/G.TXT", "A/H.TXT"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string img = fx::mkimage(dir, std::string(c.name) + ".img", "1.44M");
        ASSERT_FALSE(img.empty());
        for (auto &d : c.dirs)
            ASSERT_TRUE(fx::mkdir(img, d)) << d;
        for (auto &f : c.files)
            ASSERT_TRUE(fx::put(img, f, "data")) << f;
        uint64_t before = fatimg_dirreads;
        walk(img);
        EXPECT_EQ(fatimg_dirreads - before, c.dirs.size() + 1);
        EXPECT_EQ(cat.ns, c.dirs.size() + 1);
        EXPECT_EQ(cat.nf, c.files.size() + c.dirs.size());
    }
}

TEST_F(scanonce_t, each_directory_is_searched_once_with_the_records_mdir_lists)
{
    // Steps: "mkdir PATH", "put PATH", "hide PATH", "files N DIR" (N files in DIR),
    // "dirs N DIR" (N subdirectories in DIR, a file in each).
    struct {
        const char *name, *kind;
        std::vector<std::string> steps;
        size_t reads;    // directories walked
        size_t searches; // find firsts the walk makes: one per directory, more for crowded ones
    } cases[] = {
        {"interleaved",
         "1.44M",
         {"put A.TXT", "mkdir D1", "put B.TXT", "mkdir D2", "put C.TXT", "mkdir D3", "put D1/X.TXT",
          "mkdir D1/S", "put D1/Y.TXT", "put D1/S/Z.TXT"},
         5,
         5},
        {"hidden and dots",
         "1.44M",
         {"mkdir SEEN", "mkdir SECRET", "put SECRET/IN.TXT", "hide SECRET", "put H.SYS",
          "hide H.SYS", "mkdir OLD.DIR", "put OLD.DIR/F"},
         3,
         3},
        // D grows into a second cluster after the root's file took the next one.
        {"directory in pieces",
         "360K",
         {"mkdir D", "files 20 D", "put R.TXT", "mkdir D/LATE", "files 30 D", "mkdir D/LAST",
          "put D/LAST/Q.TXT"},
         4,
         4},
        // More subdirectories than the file pass keeps: the second search is made.
        {"crowded", "fat16", {"dirs 300 MANY", "put MANY/D7/G.TXT", "put TOP.TXT"}, 302, 303},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string img = fx::mkimage(dir, std::string(c.name) + ".img", c.kind);
        ASSERT_FALSE(img.empty());
        char tag = 'A'; // each batch of files its own first letter
        for (auto &st : c.steps) {
            std::string op = st.substr(0, st.find(' ')), arg = st.substr(op.size() + 1);
            bool ok = true;
            if (op == "mkdir") {
                ok = fx::mkdir(img, arg);
            } else if (op == "put") {
                ok = fx::put(img, arg, "data");
            } else if (op == "hide") {
                ok = fx::attrib(img, "+h", arg);
            } else {
                int n = std::stoi(arg);
                std::string in = arg.substr(arg.find(' ') + 1),
                            cmd = "cd " + fx::q(dir) +
                                  " && rm -rf many && mkdir many && cd many && for i in $(seq 1 " +
                                  std::to_string(n) + "); do " +
                                  (op == "files" ? std::string("echo $i > ") + tag++ + "$i.TXT"
                                                 : "mkdir D$i && echo $i > D$i/F.TXT") +
                                  "; done";
                ok = fx::run(cmd) == 0 && (op == "files" || fx::mkdir(img, in)) &&
                     fx::run("MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null mcopy -s -i " + fx::q(img) +
                             " " + fx::q(dir) + "/many/* ::/" + in) == 0;
            }
            ASSERT_TRUE(ok) << st;
        }
        uint64_t reads = fatimg_dirreads, searches = dosdisk_findfirsts;
        idxfix::setenvs("A=" + img);
        idxfix::fresh(2000, 400);
        cat.nv = 0;
        scan.cursub = 0;
        scan.linecount = 1;
        cbrk.aborted = 0;
        dos_diskreset();
        zorvfl("A:\\", 0);
        EXPECT_EQ(mdirwant::join(mdirwant::made(0)), mdirwant::join(mdirwant::expected(img)));
        EXPECT_EQ(fatimg_dirreads - reads, c.reads);
        EXPECT_EQ(dosdisk_findfirsts - searches, c.searches);
        catrelease();
    }
}

TEST_F(scanonce_t, a_written_label_shows_in_the_next_root_search)
{
    std::string img = fx::mkimage(dir, "label.img", "1.44M");
    ASSERT_FALSE(img.empty());
    ASSERT_TRUE(fx::put(img, "F.TXT", "data"));
    walk(img); // the root is now held by the drive
    uint8_t fcb[44] = {0xFF, 0, 0, 0, 0, 0, fa_label, 1};
    memcpy(fcb + 8, "NEWLABEL   ", 11);
    dosdta dta{};
    uint8_t ext[64] = {};
    dos_setdta(ext);
    ASSERT_EQ(dos_fcbcreate(fcb), 0);
    dos_setdta(&dta);
    ASSERT_EQ(dos_findfirst("A:\\*.*", fa_label), 0);
    EXPECT_STREQ(dta.name, "NEWLABEL");
    EXPECT_EQ(dos_findnext(), doserr_nomore);
    dos_setdta(ext);
    memcpy(fcb + 8, "???????????", 11);
    ASSERT_EQ(dos_fcbfind(fcb), 0);
    EXPECT_EQ(memcmp(ext + 8, "NEWLABEL   ", 11), 0);
}

// The "--More--" pause after "No files found in" lets the user put the next
// image in: the subdirectories are then those of the disk in the drive, as
// when every pass searched the directory itself.
TEST_F(scanonce_t, a_pause_between_the_passes_reads_the_disk_now_in_the_drive)
{
    std::string first = fx::mkimage(dir, "first.img", "1.44M"),
                second = fx::mkimage(dir, "second.img", "1.44M");
    ASSERT_FALSE(first.empty() || second.empty());
    ASSERT_TRUE(fx::mkdir(first, "OLD") && fx::put(first, "OLD/A.TXT", "a"));
    ASSERT_TRUE(fx::mkdir(second, "NEW") && fx::put(second, "NEW/B.TXT", "b"));
    struct {
        const char *what;
        bool pause;             // the screen full before the walk: the next line pauses
        std::string keys;       // at the pause
        const char *sub, *file; // what the walk enters
    } cases[] = {
        {"no pause", false, "", "\\OLD", "A"},
        {"a pause, the same disk", true, "Space", "\\OLD", "A"},
        {"a pause, the next image in", true, "Ctrl-F4", "\\NEW", "B"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> keys;
        if (!c.keys.empty()) keys.push_back(c.keys);
        if (c.keys == "Ctrl-F4") keys.push_back("Space");
        added r = runadd("A=" + first + "," + second, keys, [&] {
            cat.nv = 0;
            scan.cursub = 0;
            scan.linecount = c.pause ? conset.rows - 1 : 1;
            cbrk.aborted = 0;
            dos_diskreset();
            zorvfl("A:\\", 0);
        });
        ASSERT_EQ(r.cat.subdirs.size(), 2u) << r.shot.all();
        EXPECT_EQ(r.cat.subdirs[1].second, c.sub);
        ASSERT_EQ(r.cat.files.size(), 2u);
        EXPECT_EQ(r.cat.files[1].name, c.file);
    }
}
