// FAT drives read through the DOS services, compared with what mtools says
// about the same images.
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/dos/dosdisk.h"
#include "platform/dos/dosfile.h"
#include "tests/fixtures/images.h"
#include "tests/harness/session.h"
#include "tests/platform/drivefix.h"

namespace
{

// A disk with every kind of entry: attributes, a hidden directory, nesting,
// a long name, a deleted file and a label.
void populate(const std::string &img)
{
    // An ASSERT that fails in this helper returns from populate alone, so the calling test goes on
    // with a half-filled image and later comparisons fail too.
    ASSERT_TRUE(fx::put(img, "README.TXT", "read me\n", "1991-02-03 04:05:06"));
    ASSERT_TRUE(fx::put(img, "HIDDEN.SYS", "h", "1989-12-31 23:59:58"));
    ASSERT_TRUE(fx::put(img, "SYSTEM.BIN", std::string(1500, 's')));
    // 40000 bytes is more than a signed 16-bit number holds, and the year 2030 is stored as 50
    // years after 1980, so both fields are tried with larger values.
    ASSERT_TRUE(fx::put(img, "RDONLY.DOC", std::string(40000, 'r'), "2030-06-07 08:09:10"));
    ASSERT_TRUE(fx::put(img, "PLAIN", ""));
    // Written between PLAIN and SUB and deleted near the end, once all files and directories
    // exist, so that none of them can take over the freed entry.
    ASSERT_TRUE(fx::put(img, "GONE.TXT", "deleted later"));
    ASSERT_TRUE(fx::mkdir(img, "SUB"));
    ASSERT_TRUE(fx::mkdir(img, "SUB/DEEP"));
    ASSERT_TRUE(fx::mkdir(img, "HIDE"));
    ASSERT_TRUE(fx::put(img, "SUB/A.DAT", "abc"));
    ASSERT_TRUE(fx::put(img, "SUB/DEEP/B.DAT", std::string(3000, 'b')));
    ASSERT_TRUE(fx::put(img, "HIDE/SECRET.TXT", "x"));
    ASSERT_TRUE(fx::put(img, "Long name here.txt", "long"));
    ASSERT_TRUE(fx::attrib(img, "+h", "HIDDEN.SYS"));
    ASSERT_TRUE(fx::attrib(img, "+s", "SYSTEM.BIN"));
    ASSERT_TRUE(fx::attrib(img, "+r", "RDONLY.DOC"));
    ASSERT_TRUE(fx::attrib(img, "-a", "PLAIN"));
    ASSERT_TRUE(fx::attrib(img, "+h", "HIDE"));
    ASSERT_EQ(fx::run("MTOOLS_SKIP_CHECK=1 mdel -i " + fx::q(img) + " ::GONE.TXT"), 0);
    ASSERT_TRUE(fx::label(img, "TESTDISK"));
}

// Pads a NAME.EXT name to the 11-character form that the mtools listing is compared in: "A.DAT"
// becomes "A", seven blanks and "DAT".
std::string fcb11(const std::string &name)
{
    // The dot entries have to leave before the split: ".." has its first dot at 0 and would come
    // out as an empty base with the extension ".".
    if (name == "." || name == "..") return name + std::string(11 - name.size(), ' ');
    size_t dot = name.find('.');
    std::string b = name.substr(0, dot), e = dot == std::string::npos ? "" : name.substr(dot + 1);
    // The base may have at most 8 characters and the extension at most 3. A longer one would wrap
    // the unsigned subtraction and ask for a huge string.
    return b + std::string(8 - b.size(), ' ') + e + std::string(3 - e.size(), ' ');
}

// Unpacks a FAT date: years since 1980 from bit 9 up, the month in bits 5 to 8, the day in the low
// five. 1991-02-03 is 11 * 512 + 2 * 32 + 3 = 5699.
std::string isodate(uint16_t d)
{
    char b[16];
    snprintf(b, sizeof b, "%04d-%02d-%02d", 1980 + (d >> 9), (d >> 5) & 15, d & 31);
    return b;
}

// Hours are the top five bits and minutes the next six; the seconds are dropped. The hour has no
// leading zero, so 04:05:06 gives "4:05".
std::string hhmm(uint16_t t)
{
    char b[8];
    snprintf(b, sizeof b, "%d:%02d", t >> 11, (t >> 5) & 63);
    return b;
}

// The letters come in the fixed order A, S, H, R because the result is compared as a whole string
// with the one from mattrib. Directory and label bits add no letter.
std::string attrletters(uint8_t a)
{
    std::string s;
    if (a & fa_arch) s += 'A';
    if (a & fa_system) s += 'S';
    if (a & fa_hidden) s += 'H';
    if (a & fa_rdonly) s += 'R';
    return s;
}

// Our walk of drive A: against mdir -/ -a and mattrib -/ of the same image.
void expect_same_walk(const std::string &img)
{
    mapdrives("A=" + img);
    std::vector<dirlisting> ours;
    // The mask leaves out fa_label, so the volume label is not asked for here.
    walk("A:\\", fa_hidden | fa_system | fa_dir, ours);
    std::vector<fx::mdirlist> theirs = fx::mdir_tree(img);
    // Directories and entries are paired by position, so both walks must agree on order as well as
    // content. The counts are asserted first because the loops index both lists with one counter.
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t i = 0; i < ours.size(); i++) {
        SCOPED_TRACE(theirs[i].path);
        ASSERT_EQ(ours[i].entries.size(), theirs[i].entries.size());
        for (size_t k = 0; k < ours[i].entries.size(); k++) {
            const found &o = ours[i].entries[k];
            const fx::mentry &t = theirs[i].entries[k];
            EXPECT_EQ(fcb11(o.name), t.name);
            EXPECT_EQ((o.attr & fa_dir) != 0, t.dir) << o.name;
            // For a directory the size is left out of the comparison; name, date and time still
            // have to agree.
            if (!t.dir) {
                EXPECT_EQ(o.size, t.size) << o.name;
            }
            EXPECT_EQ(isodate(o.date), t.date) << o.name;
            EXPECT_EQ(hhmm(o.time), t.hhmm) << o.name;
        }
    }
    // Attributes, depth first with each directory's subtree right after it.
    std::vector<std::string> attrs;
    // A std::function held by name lets the lambda call itself. An entry's letters are pushed
    // before its subtree is entered, which gives the order that the final comparison needs.
    std::function<void(const std::string &)> pre = [&](const std::string &dir) {
        for (auto &e : findall(dir + "*.*", fa_hidden | fa_system | fa_dir)) {
            // Following "." would enter the same directory again without end, and ".." would climb
            // back up.
            if (e.name == "." || e.name == "..") continue;
            attrs.push_back(attrletters(e.attr));
            if (e.attr & fa_dir) pre(dir + e.name + "\\");
        }
    };
    pre("A:\\");
    EXPECT_EQ(attrs, fx::mattrib_tree(img));
}

class fatformats : public ::testing::TestWithParam<const char *>
{
};

TEST_P(fatformats, find_first_next_and_free_space_agree_with_mtools)
{
    std::string dir = scratchdir(std::string("fat-") + GetParam());
    std::string img = fx::mkimage(dir, "disk.img", GetParam());
    ASSERT_FALSE(img.empty());
    populate(img);
    expect_same_walk(img);
    // Drives are counted from 1 here, so 1 is A:, which expect_same_walk has just mapped to this
    // image.
    dosfree f = dos_getfree(1);
    // Sectors per cluster times free clusters times bytes per sector gives the free bytes.
    // Widening the first factor makes the whole product 64 bits wide.
    EXPECT_EQ(uint64_t(f.ax) * f.bx * f.cx, fx::bytesfree(img));
}

INSTANTIATE_TEST_SUITE_P(floppies_and_disks, fatformats,
                         ::testing::Values("360K", "720K", "1.2M", "1.44M", "2.88M", "fat16",
                                           "dos1-160", "dos1-180", "dos1-320", "dos1-360"),
                         [](const auto &param) {
                             // Test names may hold only letters, digits and underscores, so
                             // "1.44M" becomes "1_44M" and "dos1-160" becomes "dos1_160".
                             std::string n = param.param;
                             for (char &c : n)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

TEST(fat32, walk_agrees_and_free_space_is_scaled_into_16_bits)
{
    std::string dir = scratchdir("fat-fat32");
    std::string img = fx::mkimage(dir, "disk.img", "fat32");
    ASSERT_FALSE(img.empty());
    populate(img);
    expect_same_walk(img);
    dosfree f = dos_getfree(1);
    uint64_t mt = fx::bytesfree(img);
    uint64_t ourbytes = uint64_t(f.ax) * f.bx * f.cx;
    EXPECT_EQ(f.cx, 512);
    EXPECT_EQ(f.ax, 2); // 512-byte clusters doubled once: 70000-odd clusters halved
    EXPECT_LE(f.dx, 0xFFFF);
    // Halving an odd cluster count drops one 512-byte cluster: 70001 becomes 35000 units of 1024
    // bytes. Our figure may therefore be lower than that of mtools, but not higher.
    EXPECT_LE(ourbytes, mt);
    EXPECT_GT(ourbytes + uint64_t(f.ax) * f.cx, mt); // at most one scaled cluster lost
}

// Total space of the standard formats, as CHKDSK reported it (the 2.88M figure
// is that of the mkfs.fat layout, 224 root entries against DOS's 240).
TEST(fatgeometry, total_space_of_standard_floppies)
{
    struct {
        const char *kind;
        uint32_t total;
    } cases[] = {
        {"360K", 362496},     {"720K", 730112},     {"1.2M", 1213952},
        {"1.44M", 1457664},   {"2.88M", 2931712},   {"dos1-160", 160256},
        {"dos1-180", 179712}, {"dos1-320", 322560}, {"dos1-360", 362496},
    };
    std::string dir = scratchdir("fat-geometry");
    for (auto &c : cases) {
        SCOPED_TRACE(c.kind);
        std::string img = fx::mkimage(dir, std::string(c.kind) + ".img", c.kind);
        ASSERT_FALSE(img.empty());
        mapdrives("A=" + img);
        dosfree f = dos_getfree(1);
        // The total covers the data area, not the whole disk: 1.44M has 1474560 bytes, of which 33
        // sectors of 512 go to the boot sector, FATs and root directory, leaving 1457664.
        EXPECT_EQ(uint32_t(f.ax) * f.cx * f.dx, c.total);
        EXPECT_EQ(f.bx, f.dx); // empty
    }
}

} // namespace
