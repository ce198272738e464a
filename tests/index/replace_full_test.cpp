// Replacing a disk when the catalogue has no room for the whole new reading:
// the old disk stays exactly as it was and the cut-short reading is
// withdrawn; a reading that fits replaces the old disk as usual.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "index/diskadd.h"
#include "tests/index/addfix.h"

namespace
{

// One disk shape at one set of limits, read twice (the disk changes between
// the readings), with the keys of both readings and what the second gives.
struct fullcase {
    const char *what;
    limits lim;
    std::function<void(const std::string &img)> shape;
    int dummy;
    std::vector<std::string> keys;
    bool replaced;
};

void roottenfiles(const std::string &img)
{
    fx::put(img, "A.TXT", "a");
    for (int i = 1; i <= 9; i++)
        fx::put(img, "F" + std::to_string(i) + ".TXT", "f");
}

void onesubdir(const std::string &img)
{
    fx::put(img, "A.TXT", "a");
    fx::mkdir(img, "SUB1");
    fx::put(img, "SUB1/B.TXT", "b");
}

void witharchive(const std::string &img)
{
    fx::put(img, "A.TXT", "a");
    fx::put(img, "PACK.ARC",
            makearc({{"M1.TXT", "one", 0x1021, 0},
                     {"M2.TXT", "two", 0x1021, 0},
                     {"M3.TXT", "three", 0x1021, 0}}));
}

limits lim(uint16_t files, uint16_t subdirs, int arcinfo = 0)
{
    limits l;
    l.files = files;
    l.subdirs = subdirs;
    l.arcinfo = arcinfo;
    return l;
}

const std::string notreplaced = "Volume FULL        not replaced, database full";

} // namespace

TEST_F(diskadd_t, replacement_cut_short_by_a_limit_keeps_the_old_disk)
{
    fullcase cases[] = {
        // 9 files: the first reading holds the ID record and 7 files; the new
        // reading loses its ID record and its first file.
        {"file table",
         lim(9, 60),
         roottenfiles,
         0,
         {"Space", "k", "x", "Space", "y", "k", "k", "k"},
         false},
        // 3 subdirectory entries: the root and SUB1; the new SUB1 has no room.
        {"subdirectory table",
         lim(400, 3),
         onesubdir,
         0,
         {"Space", "x", "Space", "y", "k", "k"},
         false},
        // The new reading stops inside the archive.
        {"archive members",
         lim(10, 60, 1),
         witharchive,
         0,
         {"Space", "x", "Space", "y", "k", "k"},
         false},
        // A dummy entry whose ID record is dropped.
        {"dummy entry", lim(2, 60), roottenfiles, 1, {"Space", "x", "Space", "y", "k", "k"}, false},
        // Exactly room for the new ID record and A.TXT: the disk is replaced.
        {"exact fit",
         lim(5, 60),
         [](const std::string &img) { fx::put(img, "A.TXT", "a"); },
         0,
         {"Space", "x", "Space", "y", "x"},
         true},
    };
    int n = 0;
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string img = image("full" + std::to_string(n++) + ".img", "FULL");
        c.shape(img);
        added r = runadd(
            "A=" + img, c.keys,
            [&] {
                diskadd(c.dummy, 0);
                cat.filetab[0].comment = zstrdup("the disk");
                cat.filetab[0].category = zstrdup("Kept");
                if (cat.nf > 1) cat.filetab[1].comment = zstrdup("first file");
                cat.dirty = 0;
                result_put("before", catfix::encode(catfix::take()));
                // The disk changes: A.TXT grows, so a new reading differs.
                fx::put(img, "A.TXT", std::string(5000, 'z'));
                diskadd(c.dummy, 0);
                result_put("dirty", cat.dirty);
            },
            c.lim);
        ASSERT_FALSE(r.shot.script_ended) << r.shot.all();
        EXPECT_EQ(r.shot.frames.size(), c.keys.size()) << "every key read, none left over";
        catbuild::snapshot before = catfix::decode(r.shot.value<std::string>("before"));
        ASSERT_EQ(before.disks.size(), 1u);
        ASSERT_EQ(r.cat.disks.size(), 1u) << r.shot.all();
        if (c.replaced) {
            EXPECT_TRUE(r.shot.seen("Volume FULL        replaced")) << r.shot.all();
            EXPECT_FALSE(r.shot.seen("not replaced"));
            const auto *a = findrec(r.cat, "A", "TXT");
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->size, 5000u);
            EXPECT_EQ(a->comment, "first file");
            EXPECT_EQ(r.shot.value<int>("dirty"), 1);
        } else {
            EXPECT_EQ(r.cat, before) << "the old disk as it was, record for record";
            ASSERT_FALSE(r.shot.frames.empty());
            EXPECT_NE(r.shot.frames.back().find(notreplaced), std::string::npos)
                << r.shot.frames.back();
            EXPECT_EQ(r.shot.value<int>("dirty"), 0) << "nothing changed";
        }
    }
}

// After a replacement was refused, a disk of another name still goes in, into
// the slots the withdrawn reading had used.
TEST_F(diskadd_t, withdrawn_reading_leaves_its_slots_free)
{
    std::string img = image("first.img", "FULL");
    onesubdir(img);
    std::string other = image("other.img", "OTHER");
    fx::put(other, "O.TXT", "o");
    added r = runadd(
        "A=" + img + "," + other, {"Space", "x", "Space", "y", "k", "k", "Ctrl-F4", "Space", "x"},
        [&] {
            diskadd(0, 0);
            diskadd(0, 0);
            result_put("between", cat.nf * 1000 + cat.ns);
            diskadd(0, 0);
        },
        lim(400, 3));
    ASSERT_FALSE(r.shot.script_ended) << r.shot.all();
    EXPECT_EQ(r.shot.value<int>("between"), 4 * 1000 + 2) << "4 records and 1 entry of FULL";
    ASSERT_EQ(r.cat.disks.size(), 2u) << r.shot.all();
    EXPECT_EQ(r.cat.disks[1].name, pad("OTHER"));
    EXPECT_EQ(r.cat.disks[1].files, 2);
    ASSERT_EQ(r.cat.files.size(), 6u);
    EXPECT_EQ(r.cat.files[4].ext, "ID");
    EXPECT_EQ(r.cat.files[4].disk, 1);
    EXPECT_EQ(r.cat.files[5].name, "O");
    EXPECT_EQ(r.cat.subdirs.size(), 2u);
}

// A first reading at the same limits is entered with whatever it read.
TEST_F(diskadd_t, first_reading_at_the_limit_still_enters_a_partial_disk)
{
    std::string img = image("partial.img", "FULL");
    roottenfiles(img);
    added r = runadd("A=" + img, {"Space", "k", "k"}, adddisks, lim(9, 60));
    ASSERT_FALSE(r.shot.script_ended) << r.shot.all();
    ASSERT_EQ(r.cat.disks.size(), 1u);
    EXPECT_EQ(r.cat.files.size(), 8u);
    EXPECT_EQ(r.cat.disks[0].files, 8);
    EXPECT_FALSE(r.shot.seen("not replaced"));
}
