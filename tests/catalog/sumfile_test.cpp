// The checksum file: what is written reads back the same, texts with tabs,
// line ends and % in them included; a malformed line is named by number; a
// record's sums follow what identifies it, so a changed record has none.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "catalog/maint.h"
#include "catalog/sumfile.h"
#include "tests/support/catalogue.h"
#include "tests/support/files.h"

namespace
{

sums some(unsigned seed, bool full = false)
{
    std::string text = "bytes " + std::to_string(seed);
    return hash_bytes(text.data(), text.size(), full);
}

// Two disks: WORK (a file in the root, one in \UTIL, an archive member) and
// GAMES.
void twodisks()
{
    catfix::fresh();
    catfix::disk("WORK")
        .file("README", "TXT", 10)
        .dir("\\UTIL")
        .file("TOOL", "COM", 20)
        .file("PACK", "ZIP", 300)
        .member("INSIDE", "DOC", 40)
        .done();
    catfix::disk("GAMES").file("CHESS", "EXE", 5000).done();
}

int recnamed(const char *name)
{
    for (uint16_t i = 0; i < cat.nf; i++)
        if (strcmp(cat.filetab[i].name, name) == 0) return i;
    return -1;
}

std::string roundtrip(const sumtable &t, sumtable *back)
{
    std::string path =
        std::string(ZORV_BUILD_DIR) + "/test-tmp/sumfile-" + std::to_string(getpid()) + ".SUM";
    FILE *fp = fopen(path.c_str(), "wb");
    EXPECT_EQ(sumwrite(fp, t), 0);
    fclose(fp);
    fp = fopen(path.c_str(), "rb");
    EXPECT_EQ(sumread(fp, back), 0);
    fclose(fp);
    std::string text = support::readfile(path);
    remove(path.c_str());
    return text;
}

} // namespace

TEST(sumfile, what_is_written_reads_back_and_links_to_the_same_records)
{
    twodisks();
    sumtable t;
    for (const char *n : {"README", "TOOL", "CHESS"})
        setfilesum(&t, cat, uint16_t(recnamed(n)), some(unsigned(recnamed(n))));
    sums member;
    member.crc32 = 0x1234abcd; // a member's stored CRC-32 alone
    setfilesum(&t, cat, uint16_t(recnamed("INSIDE")), member);
    setdisksum(&t, cat, 0, "/floppies/work image.img", true, some(1, true), some(2, true));
    setdisksum(&t, cat, 1, "", false, sums{}, sums{});
    sumtable back;
    std::string text = roundtrip(t, &back);
    EXPECT_EQ(text.rfind("ZORVSUMS\t1\n", 0), 0u) << text;
    sumview v = sumlink(cat, back);
    for (const char *n : {"README", "TOOL", "CHESS", "INSIDE"}) {
        SCOPED_TRACE(n);
        int i = recnamed(n);
        ASSERT_GE(v.file[size_t(i)], 0);
        const sums &s = back.files[size_t(v.file[size_t(i)])].s;
        sums want = strcmp(n, "INSIDE") == 0 ? member : some(unsigned(i));
        EXPECT_EQ(s.crc32, want.crc32);
        EXPECT_EQ(s.hassha1, want.hassha1);
        EXPECT_EQ(memcmp(s.sha1, want.sha1, 20), 0);
    }
    // The member's key names its archive's path.
    EXPECT_NE(text.find("\\UTIL\\PACK.ZIP\tINSIDE\tDOC"), std::string::npos) << text;
    ASSERT_GE(v.disk[0], 0);
    const disksum &d = back.disks[size_t(v.disk[0])];
    EXPECT_EQ(d.image, "/floppies/work image.img");
    EXPECT_EQ(memcmp(d.stored.md5, some(1, true).md5, 16), 0);
    EXPECT_EQ(memcmp(d.sectors.sha1, some(2, true).sha1, 20), 0);
    ASSERT_GE(v.disk[1], 0);
    EXPECT_FALSE(back.disks[size_t(v.disk[1])].hasimage);
}

TEST(sumfile, texts_with_separators_in_them_survive)
{
    catfix::fresh();
    // A host folder's names may hold what the layout uses: a tab, a %.
    catfix::disk("TAB\tAND%").dir("\\A%20B\tC").file("X%Y", "T\tT", 7).done();
    sumtable t;
    uint16_t i = uint16_t(recnamed("X%Y"));
    setfilesum(&t, cat, i, some(9));
    setdisksum(&t, cat, 0, "odd\tname%.img", true, some(3, true), some(3, true));
    sumtable back;
    std::string text = roundtrip(t, &back);
    EXPECT_NE(text.find("%09"), std::string::npos);
    EXPECT_NE(text.find("%25"), std::string::npos);
    sumview v = sumlink(cat, back);
    EXPECT_GE(v.file[i], 0);
    ASSERT_GE(v.disk[0], 0);
    EXPECT_EQ(back.disks[size_t(v.disk[0])].image, "odd\tname%.img");
}

TEST(sumfile, a_changed_record_has_no_sum_and_pruning_drops_what_matches_nothing)
{
    twodisks();
    sumtable t;
    for (uint16_t i = 0; i < cat.nf; i++)
        if (cat.filetab[i].name[0]) setfilesum(&t, cat, i, some(i));
    setdisksum(&t, cat, 0, "w.img", true, some(1, true), some(1, true));
    setdisksum(&t, cat, 1, "g.img", true, some(2, true), some(2, true));
    // Another date for TOOL, GAMES renamed: neither matches its entry now.
    cat.filetab[recnamed("TOOL")].date++;
    memcpy(cat.disktab[1].name, "OTHERNAME  ", 11);
    sumview v = sumlink(cat, t);
    EXPECT_LT(v.file[size_t(recnamed("TOOL"))], 0);
    EXPECT_GE(v.file[size_t(recnamed("README"))], 0);
    EXPECT_LT(v.file[size_t(recnamed("CHESS"))], 0) << "a file's key has its disk's name";
    EXPECT_LT(v.disk[1], 0);
    EXPECT_GE(v.disk[0], 0);
    size_t files = t.files.size();
    sumprune(cat, &t);
    EXPECT_EQ(t.files.size(), files - 2); // TOOL and CHESS (its disk's name changed)
    EXPECT_EQ(t.disks.size(), 1u);
}

TEST(sumfile, malformed_lines_are_named_by_number)
{
    struct {
        const char *what, *text;
        int line;
    } cases[] = {
        {"not a checksum file", "ZORVELIN\n3.37\n", 1},
        {"empty", "", 1},
        {"a later version", "ZORVSUMS\t2\n", 1},
        {"short disk line", "ZORVSUMS\t1\nD\tNAME       \t1\t2\n", 2},
        {"bad hex", "ZORVSUMS\t1\nF\tNAME       \tRoot\tA\tB\t1\t2\t3\tzzzzzzzz\t-\n", 2},
        {"bad escape", "ZORVSUMS\t1\nF\tNAME       \tRo%ZZt\tA\tB\t1\t2\t3\t00000000\t-\n", 2},
        {"size too big",
         "ZORVSUMS\t1\nF\tNAME       \tRoot\tA\tB\t99999999999\t2\t3\t00000000\t-\n", 2},
        {"date too big", "ZORVSUMS\t1\nF\tNAME       \tRoot\tA\tB\t1\t65536\t3\t00000000\t-\n", 2},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = c.text;
        FILE *fp = fmemopen(text.data(), text.size() ? text.size() : 1, "rb");
        if (text.empty()) fp = fopen("/dev/null", "rb");
        sumtable t;
        EXPECT_EQ(sumread(fp, &t), c.line);
        fclose(fp);
    }
    // A line of a kind this version does not know is passed over.
    std::string later =
        "ZORVSUMS\t1\nX\tsomething new\nF\tNAME       \tRoot\tA\tB\t1\t2\t3\t0000abcd\t-\n";
    FILE *fp = fmemopen(later.data(), later.size(), "rb");
    sumtable t;
    EXPECT_EQ(sumread(fp, &t), 0);
    fclose(fp);
    ASSERT_EQ(t.files.size(), 1u);
    EXPECT_EQ(t.files[0].s.crc32, 0xabcdu);
}

TEST(sumfile, its_name_beside_the_database)
{
    EXPECT_EQ(sumfilename("ZORVELIN.DIR"), "ZORVELIN.SUM");
    EXPECT_EQ(sumfilename("/home/me/old.dir"), "/home/me/old.sum");
    EXPECT_EQ(sumfilename("C:\\DATA\\WORK.DIR"), "C:\\DATA\\WORK.SUM");
    EXPECT_EQ(sumfilename("noext"), "noext.SUM");
    EXPECT_EQ(sumfilename("/a.b/noext"), "/a.b/noext.SUM");
    EXPECT_EQ(sumfilename("Mixed.Dir"), "Mixed.SUM");
}
