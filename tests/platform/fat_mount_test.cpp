// Mounting FAT images: free space counted from the FAT itself whatever the
// FSInfo record says, and directories whose clusters lie apart on the disk,
// with chains that run past the first block of the FAT read at mount.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/dos/dosdisk.h"
#include "platform/dos/dosfile.h"
#include "platform/drives/fatvol.h"
#include "tests/fixtures/images.h"
#include "tests/harness/session.h"
#include "tests/platform/drivefix.h"
#include "tests/support/files.h"

namespace
{

uint32_t le(const std::string &b, size_t at, int n)
{
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; i--)
        v = v << 8 | static_cast<uint8_t>(b[at + size_t(i)]);
    return v;
}

// Free clusters of a FAT16 or FAT32 image by a scan of its first FAT.
uint64_t scanfree(const std::string &img)
{
    std::string b = support::readfile(img);
    if (b.size() < 512) return 0;
    uint32_t bps = le(b, 11, 2), spc = le(b, 13, 1), reserved = le(b, 14, 2);
    uint32_t nfats = le(b, 16, 1), rootents = le(b, 17, 2);
    uint32_t sectors = le(b, 19, 2) ? le(b, 19, 2) : le(b, 32, 4);
    bool fat32 = le(b, 22, 2) == 0;
    uint32_t fatsz = fat32 ? le(b, 36, 4) : le(b, 22, 2);
    uint32_t data = reserved + nfats * fatsz + (rootents * 32 + bps - 1) / bps;
    uint64_t clusters = (sectors - data) / spc, n = 0;
    size_t fat = size_t(reserved) * bps;
    for (uint64_t c = 2; c < clusters + 2; c++) {
        uint32_t e = fat32 ? le(b, fat + c * 4, 4) & 0x0FFFFFFF : le(b, fat + c * 2, 2);
        n += e == 0;
    }
    return n;
}

// Writes count as the FSInfo record's free-cluster figure of a FAT32 image.
bool setfsinfo(const std::string &img, uint32_t count)
{
    std::string b = support::readfile(img);
    if (b.size() < 512) return false;
    uint32_t at = le(b, 48, 2) * le(b, 11, 2) + 488;
    if (le(b, at - 488, 4) != 0x41615252) return false; // no FSInfo there
    FILE *fp = std::fopen(img.c_str(), "r+b");
    if (!fp) return false;
    unsigned char v[4] = {static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8),
                          static_cast<unsigned char>(count >> 16),
                          static_cast<unsigned char>(count >> 24)};
    bool ok = std::fseek(fp, long(at), SEEK_SET) == 0 && std::fwrite(v, 1, 4, fp) == 4;
    return std::fclose(fp) == 0 && ok;
}

// The runs of a file's or directory's clusters as mshowfat prints them
// ("<3> <19-20>"): how many pieces it lies in.
int pieces(const std::string &img, const std::string &dospath)
{
    std::string out = fx::output("MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null mshowfat -i " +
                                 fx::q(img) + " " + fx::q("::" + dospath));
    int n = 0;
    for (char c : out)
        n += c == '<';
    return n;
}

// An image made by mkfs.fat with one sector a cluster: a big file first,
// then a directory grown by turns with files of its own (so its clusters lie
// apart, past the big file) and then with empty files (so its last clusters
// follow each other).
std::string fragmented(const std::string &dir, const std::string &fat, int kib, size_t bigbytes)
{
    std::string img = dir + "/frag.img";
    std::remove(img.c_str());
    if (fx::run("mkfs.fat -C -s 1 -S 512 -F " + fat + " " + fx::q(img) + " " + std::to_string(kib) +
                " >/dev/null") != 0 ||
        !fx::mkdir(img, "DIR") || !fx::put(img, "BIG.DAT", std::string(bigbytes, 'b')))
        return "";
    for (int i = 0; i < 40; i++)
        if (!fx::put(img, "DIR/F" + std::to_string(i) + ".DAT", std::string(600, 'x'))) return "";
    for (int i = 0; i < 60; i++)
        if (!fx::put(img, "DIR/E" + std::to_string(i) + ".TXT", "")) return "";
    return img;
}

std::vector<std::string> names(const std::vector<found> &entries)
{
    std::vector<std::string> out;
    for (const found &e : entries)
        out.push_back(e.name);
    return out;
}

std::vector<std::string> names(const fx::mdirlist &list)
{
    std::vector<std::string> out;
    for (const fx::mentry &e : list.entries) {
        std::string base = e.name.substr(0, 8), ext = e.name.substr(8);
        base.erase(base.find_last_not_of(' ') + 1);
        ext.erase(ext.find_last_not_of(' ') + 1);
        out.push_back(ext.empty() ? base : base + "." + ext);
    }
    return out;
}

} // namespace

TEST(fat_mount, free_space_is_a_scan_of_the_fat_whatever_fsinfo_says)
{
    std::string dir = scratchdir("fat-mount-fsinfo");
    std::string img = fragmented(dir, "32", 36000, size_t(9) << 20);
    ASSERT_FALSE(img.empty());
    uint64_t scanned = scanfree(img);
    // The scan is right: with FSInfo as mcopy left it, mdir says the same.
    ASSERT_EQ(fx::bytesfree(img), scanned * 512);
    ASSERT_GT(scanned, 0xFFFFu / 2);
    const struct {
        const char *what;
        uint32_t fsinfo;
    } cases[] = {
        {"too few", 1234},
        {"more than the disk has", 0x00FFFFFF},
        {"none", 0},
        {"unknown", 0xFFFFFFFF},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(setfsinfo(img, c.fsinfo));
        fatvol v;
        ASSERT_EQ(v.mount(img, 0, true), 0);
        uint64_t count = 0;
        ASSERT_EQ(v.freecount(&count), 0);
        EXPECT_EQ(count, scanned);
        // DOS's figures: over 65,535 clusters, so counted in clusters of two sectors.
        mapdrives("A=" + img);
        dosfree f = dos_getfree(1);
        EXPECT_EQ(f.ax, 2);
        EXPECT_EQ(f.cx, 512);
        EXPECT_EQ(f.bx, scanned / 2);
    }
}

TEST(fat_mount, directories_in_pieces_list_in_disk_order)
{
    const struct {
        const char *fat;
        int kib;
        size_t big; // bytes of the file written before the directory grows
    } cases[] = {
        {"32", 36000, size_t(9) << 20}, // the directory's chain is past the first 64K of the FAT
        {"16", 16384, size_t(2) << 20},
        {"12", 2048, size_t(1) << 20},
    };
    std::string dir = scratchdir("fat-mount-pieces");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fat);
        std::string img = fragmented(dir, c.fat, c.kib, c.big);
        ASSERT_FALSE(img.empty());
        ASSERT_GE(pieces(img, "/DIR"), 3) << "the directory's clusters follow each other";
        std::vector<fx::mdirlist> tree = fx::mdir_tree(img);
        mapdrives("A=" + img);
        std::vector<dirlisting> ours;
        walk("A:\\", fa_dir | fa_hidden | fa_system, ours);
        ASSERT_EQ(ours.size(), tree.size());
        for (size_t i = 0; i < tree.size(); i++) {
            SCOPED_TRACE(tree[i].path);
            EXPECT_EQ(names(ours[i].entries), names(tree[i]));
        }
        ASSERT_EQ(ours.size(), 2u);
        EXPECT_EQ(ours[1].entries.size(), 102u); // . and .. with the 100 files
        // A file past the big one is read along the same FAT.
        FILE *fp = dos_fopen("A:\\DIR\\F39.DAT", "rb");
        ASSERT_NE(fp, nullptr);
        char buf[700];
        size_t n = std::fread(buf, 1, sizeof buf, fp);
        std::fclose(fp);
        EXPECT_EQ(std::string(buf, n), std::string(600, 'x'));
    }
}
