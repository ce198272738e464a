// The directory walk on FAT images made with mtools and on host folders: the
// records and subdirectory entries against what mdir and mattrib list, the
// order of the walk, the display listing and paths too long for the buffers.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "index/scan.h"
#include "tests/fixtures/images.h"
#include "tests/index/idxfix.h"
#include "tests/index/mdirwant.h"
#include "console/conmode.h"
#include "console/onbreak.h"
#include "catalog/catalog.h"

namespace
{

// An image from a list of steps: "put PATH", "mkdir PATH", "attrib FLAGS PATH".
std::string makeimage(const std::string &dir, const std::string &name,
                      const std::vector<std::string> &steps)
{
    std::string img = fx::mkimage(dir, name, "360K");
    EXPECT_FALSE(img.empty());
    for (auto &st : steps) {
        // The step is split on blanks, so a path in it cannot hold a space. For "put" and "mkdir"
        // the path is `a` and `b` stays empty; for "attrib" `a` is the flags and `b` the path.
        std::istringstream in(st);
        std::string op, a, b;
        in >> op >> a >> b;
        // An op other than "put" or "mkdir" is taken as "attrib". Every file gets 1234 bytes, the
        // size the walk order test checks.
        bool ok = op == "put"     ? fx::put(img, a, std::string(1234, 'z'))
                  : op == "mkdir" ? fx::mkdir(img, a)
                                  : fx::attrib(img, a, b);
        // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function
        // returning a string cannot do.
        EXPECT_TRUE(ok) << st;
    }
    return img;
}

class zorvfl_t : public ::testing::Test
{
  protected:
    std::string dir;
    void SetUp() override
    {
        dir = scratchdir(
            "zorvfl-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    // Tests that loop over cases release the catalogue themselves, so this also runs when it has
    // already been released.
    void TearDown() override { catrelease(); }
    // Runs one walk from a known state. With `display` 0 the walk fills the catalogue, with 1 it
    // only lists on the screen.
    void walk(const std::string &drives, const char *root = "A:\\", int display = 0)
    {
        idxfix::setenvs(drives);
        idxfix::fresh();
        cat.nv = 0;
        scan.cursub = 0;
        // These two outlive a walk: a line count near the bottom of the screen would stop at
        // "--More--", and a set abort flag would leave the directories without entries.
        scan.linecount = 1;
        cbrk.aborted = 0;
        zorvfl(root, display);
    }
};

} // namespace

TEST_F(zorvfl_t, walk_order_is_files_first_then_each_subdirectory_depth_first)
{
    // Files and directories are mixed on purpose: D.TXT is made after DIR1, yet must be recorded
    // before anything of DIR1.
    std::string img = makeimage(dir, "order.img",
                                {"put A.TXT", "mkdir DIR1", "put D.TXT", "mkdir DIR2",
                                 "put DIR1/B.TXT", "mkdir DIR1/SUB", "put DIR1/SUB/C.TXT"});
    walk("A=" + img);
    // A blank name with extension ID is the record of a subdirectory itself, ahead of its files.
    // `sub` indexes cat.subpath, with 0 for the root; DIR1\SUB gets 2 and DIR2 gets 3 because DIR1
    // is finished first.
    struct {
        const char *name, *ext;
        uint16_t sub;
    } order[] = {
        {"A", "TXT", 0}, {"D", "TXT", 0}, {"", "ID", 1}, {"B", "TXT", 1},
        {"", "ID", 2},   {"C", "TXT", 2}, {"", "ID", 3},
    };
    // Must be fatal: the loop below indexes `order` up to cat.nf.
    ASSERT_EQ(cat.nf, std::size(order));
    for (unsigned i = 0; i < cat.nf; i++) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(cat.filetab[i].name, order[i].name);
        EXPECT_STREQ(cat.filetab[i].ext, order[i].ext);
        EXPECT_EQ(cat.filetab[i].sub, order[i].sub);
        EXPECT_EQ(cat.filetab[i].disk, 0);
        EXPECT_EQ(cat.filetab[i].size, *order[i].name ? 1234u : 0u);
    }
    ASSERT_EQ(cat.ns, 4);
    EXPECT_STREQ(cat.subpath[1], "\\DIR1");
    EXPECT_STREQ(cat.subpath[2], "\\DIR1\\SUB");
    EXPECT_STREQ(cat.subpath[3], "\\DIR2");
    std::string s = idxfix::screen();
    EXPECT_NE(s.find("No files found in A:\\DIR2\\*.*"), std::string::npos) << s;
    EXPECT_EQ(s.find("No files found in A:\\DIR1"), std::string::npos) << s;
}

TEST_F(zorvfl_t, records_equal_what_mdir_lists_on_the_image)
{
    // Hidden and system entries are left out, and a hidden directory takes its files with it.
    // "attributes" thus gives PLAIN, RO, ARCH and LAST, plus the ID record of OLD.DIR and its file
    // X: 6. "deep" gives six ID records and four files: 10.
    struct {
        const char *name;
        size_t records;
        std::vector<std::string> cmds;
    } cases[] = {
        {"empty", 0, {}},
        {"attributes",
         6,
         {"put PLAIN.TXT", "put RO.COM", "attrib +r RO.COM", "put ARCH.DOC", "attrib +a ARCH.DOC",
          "put HIDDEN.SYS", "attrib +h HIDDEN.SYS", "put SYSTEM.SYS", "attrib +s SYSTEM.SYS",
          "mkdir SECRET", "put SECRET/INSIDE.TXT", "attrib +h SECRET", "mkdir OLD.DIR",
          "put OLD.DIR/X", "put LAST"}},
        {"deep",
         10,
         {"mkdir B", "mkdir B/C", "put B/C/F1.TXT", "mkdir B/C/D", "put B/C/D/F2.TXT",
          "put B/C/F3.TXT", "mkdir ONLYDIRS", "mkdir ONLYDIRS/E1", "mkdir ONLYDIRS/E2",
          "put ONLYDIRS/E2/G.BAS"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string img = makeimage(dir, std::string(c.name) + ".img", c.cmds);
        walk("A=" + img);
        std::vector<std::string> w = mdirwant::expected(img);
        // The fixed count guards the expectation itself, so that an empty listing from mdir cannot
        // pass by matching an empty walk.
        EXPECT_EQ(w.size(), c.records) << mdirwant::join(w);
        EXPECT_EQ(mdirwant::join(mdirwant::made(0)), mdirwant::join(w));
        for (unsigned j = 1; j < cat.ns; j++)
            EXPECT_EQ(cat.subdisk[j], 0);
        catrelease();
    }
}

TEST_F(zorvfl_t, directory_without_files_reports_itself_in_both_modes)
{
    std::string img = makeimage(dir, "dirs.img", {"mkdir ONLY", "put ONLY/F.TXT"});
    for (int display : {0, 1}) {
        SCOPED_TRACE(display);
        walk("A=" + img, "A:\\", display);
        std::string s = idxfix::screen();
        EXPECT_NE(s.find("No files found in A:\\*.*"), std::string::npos) << s;
        EXPECT_EQ(s.find("No files found in A:\\ONLY"), std::string::npos) << s;
        // Catalogue mode stores the ID record of ONLY and F.TXT; display mode stores nothing and
        // leaves just the root entry.
        EXPECT_EQ(cat.nf, display ? 0 : 2);
        EXPECT_EQ(cat.ns, display ? 1 : 2);
        catrelease();
    }
}

TEST_F(zorvfl_t, display_mode_lists_each_directory_under_its_spec)
{
    std::string img = makeimage(
        dir, "list.img",
        {"put ONE.TXT", "mkdir SUB", "put SUB/TWO.TXT", "put HID.TXT", "attrib +h HID.TXT"});
    walk("A=" + img, "A:\\", 1);
    std::vector<std::string> rows;
    for (int r = 0; r < conset.rows; r++) {
        std::string t = screenfix::row(r);
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
        // erased and then skipped.
        t.erase(t.find_last_not_of(' ') + 1);
        if (!t.empty()) rows.push_back(t);
    }
    std::vector<std::string> want = {"A:\\*.*", "  ONE.TXT", "A:\\SUB\\*.*", "  TWO.TXT"};
    EXPECT_EQ(rows, want);
    EXPECT_EQ(cat.nf, 0);
}

TEST_F(zorvfl_t, subdirectory_whose_path_would_not_fit_is_left_out)
{
    // A host folder nested 24 deep, each level a 12-character 8.3 name with
    // one file: "D:\" and 13 bytes a level leave room for 19 levels in the
    // walk's 255-byte buffers (the 19th level's spec takes 253 bytes).
    std::string top = dir + "/tree", p = top;
    idxfix::sh("mkdir -p " + idxfix::quote(top));
    idxfix::writefile(top + "/ROOT.TXT", "r");
    for (int n = 1; n <= 24; n++) {
        char name[16];
        snprintf(name, sizeof name, "LEVEL%03d.DIR", n);
        p += std::string("/") + name;
        idxfix::sh("mkdir " + idxfix::quote(p));
        // The file at level n is n bytes long, so its size tells which level a record came from.
        idxfix::writefile(p + "/F.TXT", std::string(size_t(n), 'f'));
    }
    walk("D=" + top, "D:\\");
    ASSERT_EQ(cat.ns, 1 + 19);
    // The stored path has no drive: each level adds a backslash and 12 characters, 247 in all.
    EXPECT_EQ(strlen(cat.subpath[19]), 19 * 13u);
    // The root's file, then per level its ID record and its file.
    ASSERT_EQ(cat.nf, 1 + 2 * 19);
    for (unsigned n = 1; n <= 19; n++) {
        SCOPED_TRACE(n);
        // Record 0 is ROOT.TXT, so level 1 has records 1 and 2, and level 19 has 37 and 38.
        const filerec &id = cat.filetab[2 * n - 1], &f = cat.filetab[2 * n];
        EXPECT_STREQ(id.ext, "ID");
        EXPECT_EQ(id.sub, n);
        EXPECT_STREQ(f.name, "F");
        EXPECT_EQ(f.size, n);
        EXPECT_EQ(f.sub, n);
    }
}

TEST_F(zorvfl_t, broken_directory_reads_as_empty_and_the_rest_is_walked)
{
    std::string img = makeimage(
        dir, "broken.img",
        {"put FIRST.TXT", "mkdir BAD", "put BAD/LOST.TXT", "mkdir GOOD", "put GOOD/FOUND.TXT"});
    // Point BAD's entry at a cluster beyond the disk.
    std::string bytes = idxfix::readfile(img);
    // A directory entry holds the name padded to 11 bytes and then the attribute byte, 0x10 for a
    // directory.
    size_t at = bytes.find("BAD        \x10");
    ASSERT_NE(at, std::string::npos);
    // Bytes 26 and 27 of the entry are the first cluster, low byte first: 0x0FF0, or 4080, where a
    // 360K disk has only a few hundred.
    bytes[at + 26] = '\xF0';
    bytes[at + 27] = '\x0F';
    idxfix::writefile(img, bytes);
    walk("A=" + img);
    std::vector<std::string> got;
    for (unsigned i = 0; i < cat.nf; i++)
        got.push_back(std::string(cat.filetab[i].name) + "." + cat.filetab[i].ext);
    // BAD still gets its ID record, but LOST.TXT is gone; the second ID is GOOD's.
    std::vector<std::string> want = {"FIRST.TXT", ".ID", ".ID", "FOUND.TXT"};
    EXPECT_EQ(got, want);
    EXPECT_NE(idxfix::screen().find("No files found in A:\\BAD\\*.*"), std::string::npos)
        << idxfix::screen();
}

TEST_F(zorvfl_t, names_are_cleaned_of_0xff)
{
    std::string img = makeimage(dir, "ff.img", {"put FXLE.TXT"});
    std::string bytes = idxfix::readfile(img);
    size_t at = bytes.find("FXLE    TXT");
    ASSERT_NE(at, std::string::npos);
    // Patched in the raw directory entry, where the name stands padded and without a dot; the X
    // becomes 0xFF.
    bytes[at + 1] = '\xFF';
    idxfix::writefile(img, bytes);
    walk("A=" + img);
    ASSERT_EQ(cat.nf, 1);
    // The 0xFF turns into a space rather than being dropped, so the letters after it keep their
    // places.
    EXPECT_STREQ(cat.filetab[0].name, "F LE");
    EXPECT_STREQ(cat.filetab[0].ext, "TXT");
}
