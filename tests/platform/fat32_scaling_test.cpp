// Free space of big FAT32 disks in DOS's 16-bit counts: the cluster is
// doubled until the count fits, up to 128 sectors, and what still does not
// fit is cut to 0xFFFF.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/dos/dosdisk.h"
#include "tests/fixtures/images.h"
#include "tests/harness/session.h"
#include "tests/platform/drivefix.h"

namespace
{

uint32_t le(const std::string &b, size_t at, int n)
{
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; i--)
        v = v << 8 | static_cast<uint8_t>(b[at + size_t(i)]);
    return v;
}

// Data clusters of a FAT32 image, from its boot sector.
uint64_t dataclusters(const std::string &img)
{
    FILE *fp = std::fopen(img.c_str(), "rb");
    if (!fp) return 0;
    std::string b(512, '\0');
    size_t n = std::fread(b.data(), 1, b.size(), fp);
    std::fclose(fp);
    if (n != b.size()) return 0;
    uint32_t spc = le(b, 13, 1), reserved = le(b, 14, 2), nfats = le(b, 16, 1);
    uint32_t sectors = le(b, 32, 4), fatsz = le(b, 36, 4);
    return spc ? (sectors - reserved - nfats * fatsz) / spc : 0;
}

uint16_t cut16(uint64_t v)
{
    return static_cast<uint16_t>(v > 0xFFFF ? 0xFFFF : v);
}

} // namespace

TEST(fat32_scaling, clusters_grow_to_128_sectors_and_counts_beyond_are_cut)
{
    struct {
        const char *what;
        uint64_t kib; // image size, 512-byte sectors, one sector a cluster
        uint16_t spc; // sectors per cluster DOS reports
        bool cut;     // the total still over 16 bits at 128 sectors
    } cases[] = {
        {"1.5 GiB: 64 sectors are enough", 1536 * 1024, 64, false},
        {"3 GiB: needs 128 sectors", 3072 * 1024, 128, false},
        {"5 GiB: over 16 bits even at 128 sectors", 5120 * 1024, 128, true},
    };
    std::string dir = scratchdir("fat32-scaling");
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string img = dir + "/big.img";
        std::remove(img.c_str());
        ASSERT_EQ(fx::run("mkfs.fat -C -F 32 -s 1 -S 512 " + fx::q(img) + " " +
                          std::to_string(c.kib) + " >/dev/null"),
                  0);
        ASSERT_TRUE(fx::put(img, "FILE.DAT", std::string(70000, 'f')));
        uint64_t total = dataclusters(img);
        uint64_t freeclus = fx::bytesfree(img) / 512;
        ASSERT_GT(total, 0xFFFFu * 32u);
        mapdrives("A=" + img);
        dosfree f = dos_getfree(1);
        std::remove(img.c_str());
        EXPECT_EQ(f.cx, 512);
        EXPECT_EQ(f.ax, c.spc);
        EXPECT_EQ(f.dx, cut16(total / c.spc));
        EXPECT_EQ(f.bx, cut16(freeclus / c.spc));
        EXPECT_EQ(f.dx == 0xFFFF, c.cut) << "total " << total;
        if (!c.cut) {
            EXPECT_LT(f.bx, f.dx); // the file's 137 sectors are taken
        }
    }
}
