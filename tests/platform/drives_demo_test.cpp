// The demo floppies of scripts/demo-images.sh, read through the changer the
// run script makes of them.
#include <algorithm>
#include <gtest/gtest.h>

#include "platform/dos/dosfile.h"
#include "tests/fixtures/images.h"
#include "tests/harness/session.h"
#include "tests/platform/drivefix.h"

namespace
{

// The script writes its disk images into the scratch directory, and A: gets them as one
// comma-separated list, so one disk is in the drive at a time. Each pass of the loop checks the
// current disk and then changes it, so the rows of the table must keep the order of the images in
// the mapping.
TEST(demodisks, four_labelled_disks_with_folders_command_com_and_archives)
{
    std::string dir = scratchdir("drives-demo");
    ASSERT_EQ(fx::run("bash " + fx::q(std::string(ZORV_SOURCE_DIR) + "/scripts/demo-images.sh") +
                      " " + fx::q(dir)),
              0);
    mapdrives("A=" + dir + "/DISK1.img," + dir + "/DISK2.img," + dir + "/DISK3.img," + dir +
              "/DISK4.imd");
    struct {
        const char *label, *file, *folder;
    } disks[] = {
        {"SYSTEM", "A:\\COMMAND.COM", "A:\\DOS\\*.*"},
        {"UTILITIES", "A:\\TOOLS.ARC", "A:\\UTIL\\FIND\\*.*"},
        {"LETTERS", "A:\\WP\\LETTERS\\1988\\SMITH.LTR", "A:\\WP\\LETTERS\\1988\\*.*"},
        {"GAMES", "A:\\GAMES.ZIP", "A:\\ARCADE\\*.*"},
    };
    for (auto &d : disks) {
        SCOPED_TRACE(d.label);
        auto label = findall("A:\\*.*", fa_label);
        ASSERT_EQ(label.size(), 1u);
        std::string name = label[0].name; // find first shows a label as NAME.EXT, as DOS did
        // The dot falls after the eighth character: the nine letters of UTILITIES come back as
        // UTILITIE.S and must be joined again before the comparison.
        name.erase(std::remove(name.begin(), name.end(), '.'), name.end());
        EXPECT_EQ(name, d.label);
        FILE *fp = dos_fopen(d.file, "rb");
        ASSERT_NE(fp, nullptr);
        int first = fgetc(fp);
        fclose(fp);
        // An archive's first header mark.
        if (std::string(d.file).find(".ARC") != std::string::npos) {
            EXPECT_EQ(first, 0x1A);
        } else if (std::string(d.file).find(".ZIP") != std::string::npos) {
            EXPECT_EQ(first, 'P');
        }
        EXPECT_GE(findall(d.folder, 0).size(), 1u);
        // The change comes last in the pass, so the next row finds its own disk in A:.
        drivemap_nextimage();
    }
    // With -n, fsck.fat only checks the image and writes nothing to it.
    EXPECT_EQ(fx::run("fsck.fat -n " + fx::q(dir + "/DISK2.img") + " >/dev/null"), 0);
}

} // namespace
