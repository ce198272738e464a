// End-to-end in tmux: three disks indexed with A from a changer of raw images
// and from a changer of the same disks as ImageDisk, gzip and ZIP images
// save the same database file, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/catalog/dbfix.h"
#include "tests/fixtures/images.h"
#include "tests/fixtures/packed.h"
#include "tests/harness/session.h"
#include "tests/harness/e2e.h"

namespace
{

const std::string nextdisk = "any other key if done:";

// Indexes every image of drive A's changer in a fresh run in dir, saves
// the database under its default name and quits; returns the saved file.
std::string indexall(const std::string &dir, const std::string &drives, size_t disks)
{
    EXPECT_TRUE(e2e_settings(dir));
    tmuxrun t;
    EXPECT_TRUE(e2e_start(t, dir, {{"ZORVDRIVES", drives}, {"ZORVPRN", dir + "/printer.txt"}}))
        << tmux_screen(t);
    EXPECT_TRUE(tmux_adddisk(t)) << tmux_screen(t);
    for (size_t n = 2; n <= disks; n++) {
        tmux_keys(t, {"F12", "Space"}); // the changer's next image
        EXPECT_TRUE(tmux_waitfor(t, "Volume name: DISK" + std::to_string(n))) << tmux_screen(t);
        EXPECT_TRUE(tmux_waitafter(t, "Volume name: DISK" + std::to_string(n), nextdisk))
            << tmux_screen(t);
    }
    tmux_keys(t, {"x"});
    EXPECT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    tmux_keys(t, {"w", "Enter"});
    EXPECT_TRUE(tmux_waitfor(t, "Ready")) << tmux_screen(t);
    e2e_quit(t);
    return dbfix::readfile(dir + "/ZORVELIN.DIR");
}

} // namespace

TEST(e2e_imgsrc, converted_images_in_a_changer_save_the_same_database_as_raw_ones)
{
    std::string dir = scratchdir("e2e-imgsrc");
    std::string raws = dir + "/raw", packed = dir + "/packed";
    ASSERT_EQ(fx::run("mkdir -p " + fx::q(raws) + " " + fx::q(packed)), 0);
    const char *kinds[] = {"360K", "1.44M", "360K"};
    const char *forms[] = {"imd", "gz", "zip"};
    std::string rawmap = "A=", packedmap = "A=";
    for (int n = 1; n <= 3; n++) {
        std::string name = "d" + std::to_string(n);
        std::string img = fx::mkimage(dir, name + ".img", kinds[n - 1]);
        ASSERT_FALSE(img.empty());
        ASSERT_TRUE(fx::label(img, "DISK" + std::to_string(n)));
        ASSERT_TRUE(fx::mkdir(img, "SUB") && fx::mkdir(img, "SUB/DEEP"));
        for (int f = 0; f < n * 2; f++)
            ASSERT_TRUE(
                fx::put(img, "F" + std::to_string(f) + ".TXT", std::string(size_t(f), 'x')));
        ASSERT_TRUE(fx::put(img, "SUB/DEEP/BIG.DAT", std::string(size_t(30000 * n), 'y')));
        std::string conv = fx::convert(img, dir, name + "." + forms[n - 1], forms[n - 1]);
        ASSERT_FALSE(conv.empty());
        rawmap += (n > 1 ? "," : "") + img;
        packedmap += (n > 1 ? "," : "") + conv;
    }
    std::string want = indexall(raws, rawmap, 3);
    std::string got = indexall(packed, packedmap, 3);
    ASSERT_GT(want.size(), 100u);
    EXPECT_NE(want.find("DISK3"), std::string::npos);
    EXPECT_EQ(got, want);
}
