// The counts of a disk record after readings cut short at the limits: files
// and subdirectories as entered, never below zero, in agreement with the
// disk's records and subdirectory entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "index/diskadd.h"
#include "tests/index/addfix.h"

namespace
{

// One reading: the limits, the records of a disk already catalogued, the
// disk's entries ("DIR/" a folder, "PACK.ARC" an archive of three members,
// anything else a file) and the counts the new disk must get.
struct countcase {
    const char *what;
    uint16_t files, subdirs;
    int arcinfo, dummy;
    int filler; // files of a disk catalogued before, besides its ID record
    std::vector<std::string> entries;
    uint16_t wantfiles, wantsubdirs;
};

void build(const std::string &img, const std::vector<std::string> &entries)
{
    for (const std::string &e : entries) {
        if (e.back() == '/')
            fx::mkdir(img, e.substr(0, e.size() - 1));
        else if (e.size() >= 4 && e.substr(e.size() - 4) == ".ARC")
            fx::put(img, e,
                    makearc({{"M1.TXT", "one", 0x1021, 0},
                             {"M2.TXT", "two", 0x1021, 0},
                             {"M3.TXT", "three", 0x1021, 0}}));
        else
            fx::put(img, e, "x");
    }
}

// A subdirectory's ID record, as opposed to the disk's own one in the root.
bool dirid(const catbuild::snapshot::file &f)
{
    return f.name.empty() && f.ext == "ID" && !(f.disk & arcmember) && f.sub != 0;
}

// Every disk's counts against its records and subdirectory entries.
void agree(const catbuild::snapshot &s)
{
    for (size_t k = 0; k < s.disks.size(); k++) {
        SCOPED_TRACE("disk " + std::to_string(k));
        uint16_t files = 0, subdirs = 0;
        for (auto &f : s.files)
            if ((f.disk & ~arcmember) == k && !dirid(f)) files++;
        for (size_t j = 1; j < s.subdirs.size(); j++)
            if (s.subdirs[j].first == k) subdirs++;
        EXPECT_EQ(s.disks[k].files, files);
        EXPECT_EQ(s.disks[k].subdirs, subdirs);
        EXPECT_NE(s.disks[k].files, 65535);
    }
}

} // namespace

TEST_F(diskadd_t, counts_at_the_limits_are_what_was_entered)
{
    countcase cases[] = {
        // The disk's ID record and the subdirectory's are both dropped.
        {"nothing but an entry", 1, 60, 0, 0, 0, {"SUB1/"}, 0, 1},
        {"second disk in a full table", 4, 60, 0, 0, 2, {"SUB1/", "SUB2/"}, 0, 1},
        {"ID record kept, subdirectory's dropped", 2, 60, 0, 0, 0, {"SUB1/", "SUB2/"}, 1, 1},
        {"one level down, then the root's next entry",
         4,
         60,
         0,
         0,
         0,
         {"A.TXT", "SUB1/", "SUB1/B.TXT", "SUB2/"},
         2,
         2},
        {"subdirectory table full", 400, 2, 0, 0, 0, {"A.TXT", "SUB/", "SUB/C.TXT"}, 2, 0},
        {"deep tree cut at its last file",
         6,
         60,
         0,
         0,
         0,
         {"Z.TXT", "SUB1/", "SUB1/SUB2/", "SUB1/SUB2/SUB3/", "SUB1/SUB2/SUB3/X.TXT"},
         2,
         3},
        {"archive fills the table", 5, 60, 1, 0, 0, {"PACK.ARC", "SUB1/"}, 4, 1},
        {"dummy entry without its ID record", 1, 60, 0, 1, 0, {"A.TXT"}, 0, 0},
        {"dummy entry", 5, 60, 0, 1, 0, {"A.TXT"}, 1, 0},
        {"room for everything",
         400,
         60,
         1,
         0,
         0,
         {"A.TXT", "PACK.ARC", "SUB1/", "SUB1/B.TXT"},
         7,
         1},
    };
    int n = 0;
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string img = image("counts" + std::to_string(n++) + ".img", "COUNTS");
        build(img, c.entries);
        limits l;
        l.files = c.files;
        l.subdirs = c.subdirs;
        l.arcinfo = c.arcinfo;
        l.prepare = [&] {
            if (!c.filler) return;
            catbuild::disk d("FILLER");
            for (int i = 0; i < c.filler; i++)
                d.file(("F" + std::to_string(i)).c_str(), "TXT");
            d.done();
        };
        // Enough keys for every limit message; the first one left ends the command.
        std::vector<std::string> keys = {"Space"};
        keys.insert(keys.end(), 8, "k");
        added r = runadd(
            "A=" + img, keys, [&] { diskadd(c.dummy, 0); }, l);
        ASSERT_FALSE(r.shot.script_ended) << r.shot.all();
        ASSERT_EQ(r.cat.disks.size(), c.filler ? 2u : 1u) << r.shot.all();
        const auto &d = r.cat.disks.back();
        EXPECT_EQ(d.files, c.wantfiles);
        EXPECT_EQ(d.subdirs, c.wantsubdirs);
        agree(r.cat);
    }
}
