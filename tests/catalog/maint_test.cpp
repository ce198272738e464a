// Removing and renaming disks: the compacted tables against catalogues built
// without the removed disk, the database round trip, and the refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "catalog/database.h"
#include "catalog/maint.h"
#include "tests/console/screenfix.h"
#include "tests/harness/session.h"
#include "tests/index/catbuild.h"
#include "tests/index/idxfix.h"
#include "catalog/catalog.h"

using catbuild::disk;

namespace
{

// Three disks with root files, nested subdirectories, archives with members
// and comments and categories on every kind of record.
void alpha()
{
    // A file lands in the directory named by the last dir call, and a member belongs to the
    // archive just before it, so the order of the chain fixes the tree: B.TXT is in \D1, C.ARC and
    // its member in \D1\S.
    disk d("ALPHA");
    d.file("A", "TXT", 10, 0x1021, "alpha a", "Work")
        .file("X", "ARC", 900)
        .member("M1", "DOC", 400, 0x1021, "in x")
        .member("M2", "COM", 300)
        .dir("\\D1", "d1 dir")
        .file("B", "TXT", 20)
        .dir("\\D1\\S")
        .file("C", "ARC", 700, 0x1122, nullptr, "Games")
        .member("Z", "TXT", 70);
    d.done();
}

void beta()
{
    disk d("BETA");
    d.file("COMMAND", "COM", 25000, 0x1021, "boot")
        .file("R", "ARC", 500)
        .member("R1", "BAS", 40, 0x1021, "r one")
        .file("LAST", "DOC", 5);
    d.done('Y');
}

void gamma()
{
    disk d("GAMMA");
    d.file("G", "TXT", 1)
        .dir("\\U")
        .file("U", "ARC", 60)
        .member("U1", "C", 5, 0x1021, "u one", "Code")
        .dir("\\U\\V", "deep")
        .dir("\\W")
        .file("W", "DOC", 2, 0x1021, "w doc");
    d.done();
}

void noffice() // a disk with no subdirectories
{
    disk d("FLAT");
    d.file("F1", "TXT").file("F2", "ARC").member("F21", "TXT", 9, 0x1021, "f21");
    d.done();
}

using builder = std::function<void()>;

// Disks are numbered in the order of the list, and fresh drops what an earlier build left, so a
// test can build more than once.
void build(const std::vector<builder> &disks)
{
    catbuild::fresh();
    for (auto &b : disks)
        b();
}

class maint : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        idxfix::setenvs("A=");
        screenfix::fresh(0);
    }
    void TearDown() override { catrelease(); }
};

} // namespace

TEST_F(maint, removal_leaves_exactly_the_other_disks)
{
    // The removed disk is in turn the first, the middle and the last of three, one without
    // subdirectories, and the sole disk, whose expected result is an empty catalogue.
    struct {
        const char *label;
        std::vector<builder> all;
        std::vector<builder> rest;
    } cases[] = {
        {"ALPHA", {alpha, beta, gamma}, {beta, gamma}},
        {"BETA", {alpha, beta, gamma}, {alpha, gamma}},
        {"GAMMA", {alpha, beta, gamma}, {alpha, beta}},
        {"FLAT", {alpha, noffice, gamma}, {alpha, gamma}},
        {"ALPHA", {alpha}, {}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.label);
        build(c.rest);
        // The catalogue is global, so the expected state must be captured before the second build
        // replaces it. Comparing whole snapshots shows that the tables were closed up as if the
        // removed disk had never been added.
        catbuild::snapshot want = catbuild::take();
        build(c.all);
        char name[12];
        padname(name, c.label);
        ASSERT_EQ(rmdisk(name, "deleted"), 0);
        EXPECT_EQ(catbuild::take(), want);
        EXPECT_EQ(cat.dirty, 1);
    }
}

TEST_F(maint, every_stored_index_stays_inside_the_tables)
{
    build({alpha, beta, gamma, noffice});
    // The order hits different places in the table: BETA goes from the middle, ALPHA from the
    // front, FLAT from the end, and GAMMA as the sole disk left.
    for (const char *label : {"BETA", "ALPHA", "FLAT", "GAMMA"}) {
        char name[12];
        padname(name, label);
        ASSERT_EQ(rmdisk(name, "deleted"), 0) << label;
        for (unsigned i = 0; i < cat.nf; i++) {
            const filerec &f = cat.filetab[i];
            // The arcmember bit shares the field with the disk number and must be masked off
            // before the number is used.
            ASSERT_LT(f.disk & ~arcmember, cat.nv) << label << " record " << i;
            if (f.disk & arcmember) {
                // For an archive member, sub is the table index of the archive's own record, which
                // comes earlier. The assertion stops the test before a bad index is used below.
                ASSERT_LT(f.sub, i);
                EXPECT_STREQ(cat.filetab[f.sub].ext, "ARC");
                EXPECT_EQ(cat.filetab[f.sub].disk, f.disk & ~arcmember);
            } else {
                ASSERT_LT(f.sub, cat.ns);
                // For other records sub indexes the subdirectory tables. Entry 0 is the root
                // shared by the disks, so it has no single owner to compare.
                if (f.sub) {
                    EXPECT_EQ(cat.subdisk[f.sub], f.disk);
                }
            }
        }
    }
    EXPECT_EQ(cat.nv, 0);
    EXPECT_EQ(cat.nf, 0);
    // The root entry outlives the last disk.
    EXPECT_EQ(cat.ns, 1);
    EXPECT_STREQ(cat.subpath[0], "Root");
}

TEST_F(maint, removed_catalogue_survives_the_database_file)
{
    build({alpha, beta, gamma});
    char name[12];
    padname(name, "ALPHA");
    ASSERT_EQ(rmdisk(name, "deleted"), 0);
    catbuild::snapshot want = catbuild::take();
    std::string path = scratchdir("maint-db") + "/ROUND.DIR";
    FILE *fp = fopen(path.c_str(), "wb");
    ASSERT_NE(fp, nullptr);
    ASSERT_EQ(writedb(fp), 0);
    fclose(fp);
    catbuild::fresh();
    freecat(); // the reader brings its own root entry
    fp = fopen(path.c_str(), "rb");
    ASSERT_NE(fp, nullptr);
    ASSERT_EQ(readdb(fp, path.c_str()), 0);
    fclose(fp);
    EXPECT_EQ(catbuild::take(), want);
}

TEST_F(maint, unknown_name_changes_nothing_and_says_nothing)
{
    build({alpha, beta});
    catbuild::snapshot want = catbuild::take();
    std::string before = screenfix::row(0) + screenfix::row(1);
    char name[12];
    padname(name, "alpha"); // names compare exactly, case included
    EXPECT_EQ(rmdisk(name, "deleted"), 1);
    EXPECT_EQ(rmdisk("ALPHA", "deleted"), 1); // unpadded is another name
    EXPECT_EQ(catbuild::take(), want);
    EXPECT_EQ(cat.dirty, 0);
    EXPECT_EQ(screenfix::row(0) + screenfix::row(1), before);
}

TEST_F(maint, report_line_puts_the_name_in_twelve_columns)
{
    build({alpha, beta});
    char name[12];
    padname(name, "BETA");
    ASSERT_EQ(rmdisk(name, "replaced"), 0);
    // The rows are joined because the test fixes the text, not the row it appears on. BETA is
    // followed by eight blanks: seven pad the name to eleven columns and one more makes twelve.
    std::string screen;
    for (int r = 0; r < 25; r++)
        screen += screenfix::row(r) + "\n";
    EXPECT_NE(screen.find("Volume BETA        replaced"), std::string::npos) << screen;
}

TEST_F(maint, padname_blank_pads_and_cuts_at_eleven)
{
    // The buffer of twelve holds eleven columns and the terminator, so TWELVECHARSX loses its X.
    struct {
        const char *in, *out;
    } cases[] = {
        {"", "           "},
        {"DISK1", "DISK1      "},
        {"ELEVENCHARS", "ELEVENCHARS"},
        {"TWELVECHARSX", "TWELVECHARS"},
    };
    for (auto &c : cases) {
        char out[12];
        padname(out, c.in);
        EXPECT_STREQ(out, c.out) << c.in;
    }
}

TEST_F(maint, rename_refuses_a_catalogued_name_its_own_included)
{
    build({alpha, beta});
    char a[12], b[12], n[12];
    padname(a, "ALPHA");
    padname(b, "BETA");
    padname(n, "NEWNAME");
    // The refusals come first, while disk 0 is still ALPHA and dirty is still 0; the accepted
    // rename below changes both.
    EXPECT_EQ(renamedisk(0, b), 1);
    EXPECT_EQ(renamedisk(0, a), 1);
    EXPECT_STREQ(cat.disktab[0].name, a);
    EXPECT_EQ(cat.dirty, 0);
    EXPECT_EQ(renamedisk(0, n), 0);
    EXPECT_STREQ(cat.disktab[0].name, n);
    EXPECT_EQ(finddisk(a), -1);
    EXPECT_EQ(cat.dirty, 1);
}
