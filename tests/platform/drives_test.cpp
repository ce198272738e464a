// The drive map: ZORVDRIVES and mtools configuration parsing, and what each
// kind of letter answers to the removable query, free space and reads.
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/dos/dosdisk.h"
#include "platform/drives/drivemap.h"
#include "tests/fixtures/images.h"
#include "tests/harness/session.h"
#include "tests/platform/drivefix.h"

namespace
{

TEST(zorvdrives, entries_sources_changers_and_flags)
{
    const char *h = getenv("HOME");
    // The value is copied before setenv, which may move or overwrite the text that getenv's
    // pointer refers to.
    std::string home = h ? h : "";
    setenv("HOME", "/home/u", 1);
    std::string dir = scratchdir("drives-parse");
    std::ofstream(dir + "/b.img") << "x";
    // Made after b.img, yet the * row expects a.img first, so the expansion has to be sorted by
    // name; .hidden has to stay out of it.
    std::ofstream(dir + "/a.img") << "x";
    std::ofstream(dir + "/.hidden") << "x";
    // A trailing :ro counts for the whole list: "x.img,y.img:ro" gives both paths without the
    // suffix and sets ro once for the drive.
    struct {
        std::string text;
        char letter;
        std::vector<std::string> paths;
        bool changer, ro, none;
    } cases[] = {
        {"A=~/floppies/d1.img", 'A', {"/home/u/floppies/d1.img"}, false, false, false},
        {"b:=/dev/sdb:ro", 'B', {"/dev/sdb"}, false, true, false},
        {" D = ~/dos ", 'D', {"/home/u/dos"}, false, false, false},
        {"A=x.img, y.img,z.img", 'A', {"x.img", "y.img", "z.img"}, true, false, false},
        {"A=" + dir + "/*", 'A', {dir + "/a.img", dir + "/b.img"}, true, false, false},
        {"A=x.img,y.img:ro", 'A', {"x.img", "y.img"}, true, true, false},
        {"B=", 'B', {}, false, false, true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.text);
        auto v = parse_zorvdrives(c.text.c_str());
        ASSERT_EQ(v.size(), 1u);
        EXPECT_EQ(v[0].letter, c.letter);
        EXPECT_EQ(v[0].paths, c.paths);
        EXPECT_EQ(v[0].changer, c.changer);
        EXPECT_EQ(v[0].ro, c.ro);
        EXPECT_EQ(v[0].none, c.none);
    }
    // Only A=a.img and B=b.img count. The empty piece, the word without an equals sign, the digit
    // and the two-letter name are dropped without spoiling the entries around them.
    EXPECT_EQ(parse_zorvdrives("A=a.img;B=b.img;;junk;1=x;AB=y").size(), 2u);
    EXPECT_TRUE(parse_zorvdrives(nullptr).empty());
    setenv("HOME", home.c_str(), 1);
}

TEST(mtoolsrc, drive_entries_with_file_and_offset_only)
{
    const char *text = "# comment\n"
                       "MTOOLS_LOWER_CASE=1\n"
                       "drive a: file=\"/dev/fd0\" exclusive\n"
                       "drive m: file=\"/var/hd image.img\" partition=1 offset=128\n"
                       "drive n:\n"
                       "  file=\"/x/n.img\"   # continued on the next line\n"
                       "drive q: fat_bits=12\n"
                       "DRIVE z: FILE=\"/z.img\" offset=0x200\n";
    auto v = parse_mtoolsrc(text);
    // Five drive lines, four entries: q: names no file and is left out, while n: finds its file on
    // the following line. Keywords match in either case and the order of the text is kept.
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].letter, 'A');
    EXPECT_EQ(v[0].paths, std::vector<std::string>{"/dev/fd0"});
    EXPECT_EQ(v[1].letter, 'M');
    EXPECT_EQ(v[1].paths, std::vector<std::string>{"/var/hd image.img"});
    EXPECT_EQ(v[1].offset, 128u);
    EXPECT_EQ(v[2].letter, 'N');
    EXPECT_EQ(v[2].paths, std::vector<std::string>{"/x/n.img"});
    EXPECT_EQ(v[3].letter, 'Z');
    EXPECT_EQ(v[3].offset, 0x200u);
}

TEST(drivemap, mtools_drives_fill_the_letters_zorvdrives_leaves_but_never_c)
{
    std::string dir = scratchdir("drives-mtools");
    std::string img = fx::mkimage(dir, "m.img", "720K");
    std::string rc = dir + "/mtoolsrc";
    std::ofstream(rc) << "drive e: file=\"" << img << "\"\n"
                      << "drive c: file=\"" << img << "\"\n"
                      << "drive f: file=\"" << img << "\"\n";
    setenv("MTOOLSRC", rc.c_str(), 1);
    setenv("ZORVDRIVES", "F=", 1); // F: named and left unmapped
    drivemap_reset();
    int fixed = -1;
    EXPECT_EQ(dos_isfixed(5, &fixed), 0); // E: the mtools image
    EXPECT_EQ(fixed, 0);
    // Two sectors per cluster is the figure of the 720K image, so the answer comes from the mtools
    // file.
    EXPECT_EQ(dos_getfree(5).ax, 2);
    EXPECT_EQ(dos_isfixed(3, &fixed), 0); // C: still the host root
    EXPECT_EQ(fixed, 1);
    // F= claims the letter even though it gives no image, so the mtools entry for f: must not fill
    // it.
    EXPECT_EQ(dos_isfixed(6, &fixed), doserr_baddrive);
    setenv("MTOOLSRC", "/dev/null", 1);
}

TEST(drivemap, what_each_kind_of_letter_answers)
{
    std::string dir = scratchdir("drives-kinds");
    std::string img = fx::mkimage(dir, "d.img", "1.44M");
    mapdrives("A=" + img + ";D=" + dir + ";E=" + dir + "/missing.img");
    struct {
        // dos_isfixed and dos_getfree take this number as it is; dos_absread counts from 0, so it
        // gets one less.
        int drive; // 1-based
        int isfixed_rc, fixed;
        bool freeok;
        int absread;
    } cases[] = {
        // drive   query  fixed  free  sector 1
        {1, 0, 0, true, 0},                      // image
        {2, 0, 0, false, 0x8002},                // unmapped B:, empty
        {3, 0, 1, true, 0x0207},                 // C:, the host root
        {4, 0, 1, true, 0x0207},                 // host directory
        {5, 0, 0, false, 0x8002},                // missing image: empty drive
        {7, doserr_baddrive, -1, false, 0x0201}, // unmapped G:
    };
    char sec[1024];
    for (auto &c : cases) {
        SCOPED_TRACE(c.drive);
        // Set again for each row: the G: row expects -1, which shows that a failed query leaves
        // the variable alone.
        int fixed = -1;
        EXPECT_EQ(dos_isfixed(c.drive, &fixed), c.isfixed_rc);
        EXPECT_EQ(fixed, c.fixed);
        EXPECT_EQ(dos_getfree(c.drive).ax != 0xFFFF, c.freeok);
        EXPECT_EQ(dos_absread(c.drive - 1, 1, sec), c.absread);
    }
    // Counted from 0, unlike the query numbers above, where C: is 3.
    EXPECT_EQ(dos_getdrive(), 2); // C:
}

TEST(drivemap, c_is_the_host_root_with_the_current_directory)
{
    std::string dir = scratchdir("drives-cwd");
    std::ofstream(dir + "/HERE.TXT") << "x";
    char old[4096];
    ASSERT_TRUE(getcwd(old, sizeof old));
    ASSERT_EQ(chdir(dir.c_str()), 0);
    mapdrives("");
    // Without a drive letter the name is looked up in the host's current directory, so the search
    // has to run before the chdir back.
    auto rel = findall("HERE.TXT", 0);
    auto abs = findall("C:" + dir + "/here.txt", 0); // lower case finds the upper-case name
    auto rel2 = findall(".\\*.TXT", 0);
    // Going back comes before the size checks, because a failed ASSERT leaves the test at once and
    // would strand later tests in the scratch directory.
    ASSERT_EQ(chdir(old), 0);
    ASSERT_EQ(rel.size(), 1u);
    EXPECT_EQ(rel[0].name, "HERE.TXT");
    EXPECT_EQ(abs.size(), 1u);
    EXPECT_EQ(rel2.size(), 1u);
}

TEST(drivemap, hot_key_moves_every_changer_on_and_wraps)
{
    std::string dir = scratchdir("drives-changer");
    std::string one = fx::mkimage(dir, "one.img", "360K");
    std::string two = fx::mkimage(dir, "two.img", "360K");
    ASSERT_TRUE(fx::label(one, "ONE"));
    ASSERT_TRUE(fx::label(two, "TWO"));
    mapdrives("A=" + one + "," + dir + "/gone.img," + two + ";B=" + two + "," + one);
    // The volume label tells which image is in the drive; "-" stands for no label found, as with
    // the missing gone.img.
    auto label = [](const char *spec) {
        auto v = findall(spec, fa_label);
        return v.empty() ? std::string("-") : v[0].name;
    };
    // Row n, from 0, is the state after n presses. A: has three images and goes ONE, missing, TWO,
    // ONE; B: has two and goes TWO, ONE, TWO, ONE. A missing image keeps its turn instead of being
    // skipped.
    const char *expect[][2] = {{"ONE", "TWO"}, {"-", "ONE"}, {"TWO", "TWO"}, {"ONE", "ONE"}};
    for (auto &e : expect) {
        EXPECT_EQ(label("A:\\*.*"), e[0]);
        EXPECT_EQ(label("B:\\*.*"), e[1]);
        drivemap_nextimage();
    }
}

} // namespace

namespace
{

TEST(drivemap, an_mtools_offset_finds_the_file_system_inside_a_bigger_file)
{
    std::string dir = scratchdir("drives-offset");
    std::string img = fx::mkimage(dir, "fs.img", "360K");
    ASSERT_TRUE(fx::put(img, "INSIDE.TXT", "x"));
    std::string disk = dir + "/disk.bin";
    // The image starts after 32768 zero bytes, which is 64 sectors of 512, and the e: line below
    // has to name exactly that offset.
    ASSERT_EQ(fx::run("head -c 32768 /dev/zero > " + fx::q(disk) + " && cat " + fx::q(img) +
                      " >> " + fx::q(disk)),
              0);
    std::string rc = dir + "/mtoolsrc";
    std::ofstream(rc) << "drive e: file=\"" << disk << "\" offset=32768\n"
                      << "drive f: file=\"" << disk << "\"\n";
    setenv("MTOOLSRC", rc.c_str(), 1);
    setenv("ZORVDRIVES", "A=;B=", 1);
    drivemap_reset();
    auto e = findall("E:\\*.*", 0);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].name, "INSIDE.TXT");
    char sec[1024];
    EXPECT_EQ(dos_absread(5, 1, sec), 0x0207); // F: the same file from its start: no FAT there
    setenv("MTOOLSRC", "/dev/null", 1);
}

} // namespace
