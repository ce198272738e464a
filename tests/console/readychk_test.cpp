// readychk on empty, unreadable and fixed drives, and the retry dialogue.
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "console/readychk.h"
#include "tests/fixtures/images.h"
#include "tests/index/labelfix.h"

namespace
{

std::string check(const char *path)
{
    return std::to_string(readychk(path));
}

TEST(readychk, empty_drive_asks_until_y_or_n)
{
    screenshot s = labelfix::run("", {"Enter", "x", "N"}, [] { return check("B:\\*.*"); });
    EXPECT_EQ(labelfix::result(s), "1");
    EXPECT_TRUE(s.seen("DOS error 8002h reading drive B:, is disk properly inserted?"));
    EXPECT_TRUE(s.seen("Hit Y to retry, N to cancel operation:"));
    EXPECT_TRUE(s.seen("Y or N answer required")); // Enter alone has no default
}

TEST(readychk, error_codes_of_unreadable_media)
{
    std::string dir = scratchdir("readychk-media");
    std::ofstream(dir + "/short.img") << std::string(300, 'x');
    std::ofstream(dir + "/junk.img") << std::string(4096, 'x');
    std::string half = fx::mkimage(dir, "half.img", "360K");
    ASSERT_EQ(truncate(half.c_str(), 512 + 100), 0); // the boot sector, part of sector 1
    struct {
        const char *img;
        const char *msg;
    } cases[] = {
        {"short.img", "DOS error 408h reading drive A:"},    // shorter than a sector
        {"junk.img", "DOS error 207h reading drive A:"},     // not a FAT disk
        {"missing.img", "DOS error 8002h reading drive A:"}, // no such image
        {"half.img", "DOS error 408h reading drive A:"},     // the FAT runs past the end
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.img);
        screenshot s = labelfix::run("A=" + dir + "/" + c.img, {"N"}, [] { return check("A:"); });
        EXPECT_EQ(labelfix::result(s), "1");
        EXPECT_TRUE(s.seen(c.msg));
    }
}

TEST(readychk, ready_disk_and_retry_after_the_changer_moves_on)
{
    std::string dir = scratchdir("readychk-changer");
    std::string good = fx::mkimage(dir, "good.img", "720K");
    ASSERT_FALSE(good.empty());
    screenshot s = labelfix::run("A=" + good, {}, [] { return check("A:\\"); });
    EXPECT_EQ(labelfix::result(s), "0");
    EXPECT_FALSE(s.seen("DOS error"));

    // The first image of the changer is missing: Ctrl-F4 (or F12) puts the next one in.
    for (const char *key : {"Ctrl-F4", "F12"}) {
        SCOPED_TRACE(key);
        s = labelfix::run("A=" + dir + "/missing.img," + good, {key, "Y"},
                          [] { return check("A:\\"); });
        EXPECT_EQ(labelfix::result(s), "0");
        EXPECT_TRUE(s.seen("DOS error 8002h reading drive A:"));
    }
    // Without the hot key, Y reads the same empty drive again.
    s = labelfix::run("A=" + dir + "/missing.img," + good, {"Y", "N"},
                      [] { return check("A:\\"); });
    EXPECT_EQ(labelfix::result(s), "1");
}

TEST(readychk, host_directories_are_fixed_and_never_probed)
{
    std::string dir = scratchdir("readychk-host");
    screenshot s = labelfix::run("D=" + dir, {}, [] { return check("D:\\X"); });
    EXPECT_EQ(labelfix::result(s), "0");
    // Before DOS 3.31 there is no removable query: the host drive is probed
    // like a diskette and has no sectors to read.
    s = labelfix::run(
        "D=" + dir, {"N"}, [] { return check("D:\\X"); }, 330);
    EXPECT_EQ(labelfix::result(s), "1");
    EXPECT_TRUE(s.seen("DOS error 207h reading drive D:"));
}

TEST(readychk, a_path_without_a_colon_checks_the_current_drive)
{
    // C: is the current drive; here it is an image that does not exist.
    std::string dir = scratchdir("readychk-current");
    screenshot s =
        labelfix::run("C=" + dir + "/none.img", {"N"}, [] { return check("ZORVELIN.DIR"); });
    EXPECT_EQ(labelfix::result(s), "1");
    EXPECT_TRUE(s.seen("DOS error 8002h reading drive C:"));
}

TEST(readychk, an_unknown_drive_fails_the_removable_query)
{
    screenshot s = labelfix::run("", {"Space"}, [] { return check("Q:\\"); });
    EXPECT_EQ(labelfix::result(s), "1");
    EXPECT_TRUE(s.seen("IOCTL error checking for removability"));
}

} // namespace
