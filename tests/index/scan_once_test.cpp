// The walk reads each directory of a FAT image once, and a label written
// through the FCB calls shows in the next search of the root.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "index/scan.h"
#include "tests/fixtures/images.h"
#include "tests/index/idxfix.h"
#include "console/onbreak.h"
#include "catalog/catalog.h"
#include "platform/dosdisk.h"
#include "platform/drvsrc.h"

namespace
{

class scanonce_t : public ::testing::Test
{
  protected:
    std::string dir;
    void SetUp() override
    {
        dir = scratchdir(
            "scanonce-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    void TearDown() override { catrelease(); }
    void walk(const std::string &img)
    {
        idxfix::setenvs("A=" + img);
        idxfix::fresh();
        cat.nv = 0;
        scan.cursub = 0;
        scan.linecount = 1;
        cbrk.aborted = 0;
        dos_diskreset();
        zorvfl("A:\\", 0);
    }
};

} // namespace

TEST_F(scanonce_t, each_directory_is_read_once_per_walk)
{
    struct {
        const char *name;
        std::vector<std::string> dirs; // made in this order
        std::vector<std::string> files;
    } cases[] = {
        {"rootonly", {}, {"A.TXT", "B.TXT"}},
        {"flat", {"D1", "D2", "D3"}, {"D1/X.TXT", "D3/Y.TXT", "Z.TXT"}},
        {"deep", {"A", "A/B", "A/B/C", "E"}, {"A/B/C/F.TXT", "E/G.TXT", "A/H.TXT"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string img = fx::mkimage(dir, std::string(c.name) + ".img", "1.44M");
        ASSERT_FALSE(img.empty());
        for (auto &d : c.dirs)
            ASSERT_TRUE(fx::mkdir(img, d)) << d;
        for (auto &f : c.files)
            ASSERT_TRUE(fx::put(img, f, "data")) << f;
        uint64_t before = fatimg_dirreads;
        walk(img);
        EXPECT_EQ(fatimg_dirreads - before, c.dirs.size() + 1);
        EXPECT_EQ(cat.ns, c.dirs.size() + 1);
        EXPECT_EQ(cat.nf, c.files.size() + c.dirs.size());
    }
}

TEST_F(scanonce_t, a_written_label_shows_in_the_next_root_search)
{
    std::string img = fx::mkimage(dir, "label.img", "1.44M");
    ASSERT_FALSE(img.empty());
    ASSERT_TRUE(fx::put(img, "F.TXT", "data"));
    walk(img); // the root is now held by the drive
    uint8_t fcb[44] = {0xFF, 0, 0, 0, 0, 0, fa_label, 1};
    memcpy(fcb + 8, "NEWLABEL   ", 11);
    dosdta dta{};
    uint8_t ext[64] = {};
    dos_setdta(ext);
    ASSERT_EQ(dos_fcbcreate(fcb), 0);
    dos_setdta(&dta);
    ASSERT_EQ(dos_findfirst("A:\\*.*", fa_label), 0);
    EXPECT_STREQ(dta.name, "NEWLABEL");
    EXPECT_EQ(dos_findnext(), doserr_nomore);
    dos_setdta(ext);
    memcpy(fcb + 8, "???????????", 11);
    ASSERT_EQ(dos_fcbfind(fcb), 0);
    EXPECT_EQ(memcmp(ext + 8, "NEWLABEL   ", 11), 0);
}
