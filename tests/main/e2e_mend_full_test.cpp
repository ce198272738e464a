// End-to-end at the catalogue's limits, in tmux: a replacement that does not
// fit leaves the saved disk byte for byte, and a disk read into a full file
// table gets counts that the statistics, V and the saved file agree on.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/catalog/dbfix.h"
#include "tests/fixtures/images.h"
#include "tests/harness/e2e.h"
#include "tests/harness/session.h"
#include "tests/support/dbimage.h"

namespace
{

// W under the default name.
void save(tmuxrun &t)
{
    tmux_keys(t, {"w", "Enter"});
    ASSERT_TRUE(tmux_waitfor(t, "Ready")) << tmux_screen(t);
}

} // namespace

// maxfiles 9 and a disk of 10 files: the first reading holds 8 records; the
// same disk added again, answered Y, is not replaced and W saves the old
// disk's records unchanged.
TEST(e2e_mend, full_catalogue_replacement_keeps_the_old_disk)
{
    std::string dir = scratchdir("e2e-mend-full-replace");
    ASSERT_TRUE(e2e_settings(dir, {}, {{e2e_maxfiles_word, 9}}));
    std::string img = fx::mkimage(dir, "full.img", "360K");
    ASSERT_FALSE(img.empty());
    ASSERT_TRUE(fx::label(img, "FULL"));
    ASSERT_TRUE(fx::put(img, "A.TXT", "a"));
    for (int i = 1; i <= 9; i++)
        ASSERT_TRUE(fx::put(img, "F" + std::to_string(i) + ".TXT", "f"));
    tmuxrun t;
    ASSERT_TRUE(e2e_start(t, dir, {{"ZORVDRIVES", "A=" + img}})) << tmux_screen(t);
    tmux_keys(t, {"a", "Space"});
    ASSERT_TRUE(tmux_waitfor(t, "Reached limit of 9 files - hit any key")) << tmux_screen(t);
    tmux_keys(t, {"k"});
    ASSERT_TRUE(tmux_waitafter(t, "Reached limit of 9 files", "any other key if done:"))
        << tmux_screen(t);
    tmux_keys(t, {"x"});
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    save(t);
    std::string first = dbfix::readfile(dir + "/ZORVELIN.DIR");
    dbimage before = dbimage_read(first);
    ASSERT_TRUE(before.whole) << "the first save reads back";
    ASSERT_EQ(before.files.size(), 8u);
    // The second save must make the file anew.
    ASSERT_EQ(fx::run("rm -f " + fx::q(dir + "/ZORVELIN.DIR") + " " + fx::q(dir + "/ZORVELIN.BAK")),
              0);

    ASSERT_TRUE(fx::put(img, "A.TXT", std::string(5000, 'z'))); // the disk changes
    tmux_keys(t, {"a", "Space"});
    ASSERT_TRUE(tmux_waitfor(t, "replace it (Y/N)?")) << tmux_screen(t);
    tmux_keys(t, {"y"});
    // The new ID record, then the root's first file.
    for (size_t n = 1; n <= 2; n++) {
        ASSERT_TRUE(tmux_waitcount(t, "Reached limit of 9 files - hit any key", n))
            << tmux_screen(t);
        tmux_keys(t, {"k"});
    }
    ASSERT_TRUE(tmux_waitfor(t, "Volume FULL        not replaced, database full - hit any key"))
        << tmux_screen(t);
    EXPECT_EQ(tmux_screen(t).find("FULL        replaced"), std::string::npos);
    tmux_keys(t, {"k"});
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    tmux_keys(t, {"d"});
    ASSERT_TRUE(tmux_waitfor(t, "         8  files          (9 max)")) << tmux_screen(t);
    save(t);
    e2e_quit(t);

    std::string second = dbfix::readfile(dir + "/ZORVELIN.DIR");
    dbimage after = dbimage_read(second);
    ASSERT_TRUE(after.whole);
    ASSERT_EQ(after.disks.size(), 1u);
    EXPECT_EQ(after.disks[0].name, "FULL       ");
    EXPECT_EQ(after.disks[0].files, 8);
    ASSERT_EQ(after.files.size(), before.files.size());
    for (size_t i = 0; i < after.files.size(); i++)
        EXPECT_EQ(after.files[i].raw, before.files[i].raw)
            << "old record " << i << ", byte for byte";
    EXPECT_EQ(second, first);
}

// maxfiles 4: FILLER takes 3 records; WRAP, read next, loses its ID record
// and its subdirectory's. Its counts are 0 files and 1 subdirectory in V and
// in the saved file, as its records and entries say.
TEST(e2e_mend, counts_at_the_file_limit_agree_everywhere)
{
    std::string dir = scratchdir("e2e-mend-full-counts");
    ASSERT_TRUE(e2e_settings(dir, {}, {{e2e_maxfiles_word, 4}}));
    std::string filler = fx::mkimage(dir, "filler.img", "360K");
    std::string wrap = fx::mkimage(dir, "wrap.img", "360K");
    ASSERT_FALSE(filler.empty() || wrap.empty());
    ASSERT_TRUE(fx::label(filler, "FILLER") && fx::label(wrap, "WRAP"));
    ASSERT_TRUE(fx::put(filler, "F1.TXT", "1") && fx::put(filler, "F2.TXT", "2"));
    ASSERT_TRUE(fx::mkdir(wrap, "SUB1") && fx::mkdir(wrap, "SUB2"));
    tmuxrun t;
    ASSERT_TRUE(e2e_start(t, dir, {{"ZORVDRIVES", "A=" + filler + "," + wrap}})) << tmux_screen(t);
    ASSERT_TRUE(tmux_adddisk(t)) << tmux_screen(t);
    tmux_keys(t, {"F12", "Space"}); // the changer's next image
    for (size_t n = 1; n <= 2; n++) {
        ASSERT_TRUE(tmux_waitcount(t, "Reached limit of 4 files - hit any key", n))
            << tmux_screen(t);
        tmux_keys(t, {"k"});
    }
    ASSERT_TRUE(tmux_waitcount(t, "any other key if done:", 2)) << tmux_screen(t);
    tmux_keys(t, {"x"});
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    tmux_keys(t, {"d"});
    ASSERT_TRUE(tmux_waitfor(t, "         3  files          (4 max)")) << tmux_screen(t);
    EXPECT_TRUE(tmux_waitfor(t, "         2  subdirectories")) << tmux_screen(t);
    EXPECT_TRUE(tmux_waitfor(t, "         2  disks")) << tmux_screen(t);
    tmux_keys(t, {"C-v"});
    ASSERT_TRUE(tmux_waitfor(t, "Hit any key for main menu...")) << tmux_screen(t);
    std::string screen = tmux_screen(t);
    size_t line = screen.find("\nWRAP ");
    ASSERT_NE(line, std::string::npos) << screen;
    std::string row = screen.substr(line + 1, screen.find('\n', line + 1) - line - 1);
    // Volume, bytes free, bytes total, files, subdirs, indexed, bootable.
    EXPECT_NE(row.find("        0        1     6/ 3/90      N"), std::string::npos) << row;
    EXPECT_EQ(screen.find("65535"), std::string::npos) << screen;
    tmux_keys(t, {"Space"});
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    save(t);
    e2e_quit(t);

    dbimage db = dbimage_read(dbfix::readfile(dir + "/ZORVELIN.DIR"));
    ASSERT_TRUE(db.whole);
    ASSERT_EQ(db.disks.size(), 2u);
    EXPECT_EQ(db.disks[1].name, "WRAP       ");
    for (size_t k = 0; k < db.disks.size(); k++) {
        SCOPED_TRACE(db.disks[k].name);
        uint16_t files = 0, subdirs = 0;
        for (const dbimage::file &f : db.files) {
            bool dirid =
                f.name.empty() && f.ext == "ID" && f.sub != 0; // a subdirectory's ID record
            if (f.disk == k && !dirid) files++;
        }
        for (size_t j = 1; j < db.subs.size(); j++)
            if (db.subs[j].disk == k) subdirs++;
        EXPECT_EQ(db.disks[k].files, files);
        EXPECT_EQ(db.disks[k].subdirs, subdirs);
    }
    EXPECT_EQ(db.disks[1].files, 0);
    EXPECT_EQ(db.disks[1].subdirs, 1);
}
