// Free clusters of FAT16 and FAT32 disks whose FAT spans several blocks,
// counted before any chain was followed and after a listing had read part
// of the FAT, against mdir's figure.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/dos/dosdisk.h"
#include "tests/fixtures/images.h"
#include "tests/harness/session.h"
#include "tests/platform/drivefix.h"

TEST(fat_freecount, whole_fat_counted_whatever_part_was_read_before)
{
    struct {
        const char *what, *mkfs; // mkfs options and size in KiB: 512-byte clusters
        bool listfirst;          // list the folder beyond the big file before counting
    } cases[] = {
        {"FAT16, counted first", "-F 16 -s 1 -S 512 IMG 30000", false},
        {"FAT16, after a listing", "-F 16 -s 1 -S 512 IMG 30000", true},
        {"FAT32, counted first", "-F 32 -s 1 -S 512 IMG 40000", false},
        {"FAT32, after a listing", "-F 32 -s 1 -S 512 IMG 40000", true},
    };
    std::string dir = scratchdir("fat-freecount");
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string img = dir + "/free.img";
        std::remove(img.c_str());
        std::string opts = c.mkfs;
        opts.replace(opts.find("IMG"), 3, fx::q(img));
        ASSERT_EQ(fx::run("mkfs.fat -C " + opts + " >/dev/null"), 0);
        // 24 MB of file: its chain and the folder after it reach the FAT's later blocks.
        ASSERT_TRUE(fx::put(img, "BIG.DAT", std::string(24u << 20, 'b')));
        ASSERT_TRUE(fx::mkdir(img, "LATE"));
        ASSERT_TRUE(fx::put(img, "LATE/F.TXT", "late"));
        uint64_t freeclus = fx::bytesfree(img) / 512;
        mapdrives("A=" + img);
        if (c.listfirst) {
            auto late = findall("A:\\LATE\\*.*", fa_dir);
            ASSERT_EQ(late.size(), 3u);
            EXPECT_EQ(late[2].name, "F.TXT");
        }
        dosfree f = dos_getfree(1);
        ASSERT_NE(f.ax, 0xFFFF);
        ASSERT_GT(f.ax, 0);
        EXPECT_EQ(f.bx, freeclus / f.ax);
    }
}
