// End-to-end: host folders indexed by the built program in a real terminal
// (tmux): a folder copied from a floppy, with its label from the drive map,
// and a tree deeper than the path buffers; the saved database read back.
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

// The saved records as NAME.EXT, an archive member marked with '@'.
std::vector<std::string> names(const dbimage &db)
{
    std::vector<std::string> out;
    for (const dbimage::file &f : db.files)
        out.push_back(f.name + "." + f.ext + (f.member ? "@" : ""));
    return out;
}

// The saved subdirectory paths, the root's entry first.
std::vector<std::string> paths(const dbimage &db)
{
    std::vector<std::string> out;
    for (const dbimage::sub &sd : db.subs)
        out.push_back(sd.path);
    return out;
}

// A disk added from A:, the catalogue written to ZORVELIN.DIR and the program left.
void addsavequit(tmuxrun &t, const std::string &volume)
{
    tmux_keys(t, {"a", "Space"});
    ASSERT_TRUE(tmux_waitafter(t, "Volume name: " + volume, "any other key if done:"))
        << tmux_screen(t);
    EXPECT_EQ(tmux_screen(t).find("Hit any key"), std::string::npos) << tmux_screen(t);
    tmux_keys(t, {"x"});
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    tmux_keys(t, {"w", "Enter"});
    ASSERT_TRUE(tmux_waitfor(t, "Ready")) << tmux_screen(t);
    e2e_quit(t);
}

// A folder as mcopy leaves it: lower-case names, two that differ in case
// only, a long name, dot entries and an archive with one member.
std::string floppyfolder(const std::string &dir)
{
    std::string f = dir + "/floppy";
    fx::run("rm -rf " + fx::q(f) + " && mkdir -p " + fx::q(f + "/.git") + " " +
            fx::q(dir + "/arcwork"));
    dbfix::spill(f + "/command.com", std::string(4000, 'C'));
    dbfix::spill(f + "/readme.txt", "lower\r\n");
    dbfix::spill(f + "/Readme.TXT", "mixed\r\n");
    dbfix::spill(f + "/a-very-long-name.text", "long\r\n");
    dbfix::spill(f + "/.git/HEAD", "ref: refs/heads/main\n");
    dbfix::spill(f + "/.profile", "PATH=/bin\n");
    dbfix::spill(dir + "/arcwork/NOTE.TXT", "a note kept in the archive\r\n");
    if (fx::run("cd " + fx::q(dir + "/arcwork") + " && arc a PACK.ARC NOTE.TXT >/dev/null") != 0)
        return "";
    fx::run("mv " + fx::q(dir + "/arcwork/PACK.ARC") + " " + fx::q(f + "/low.arc"));
    return f;
}

} // namespace

// A labelled folder copied from a floppy: DOS names upper-cased, aliases for
// the long and the colliding name, no dot entries, the lower-case archive's
// member, bootable, and no no-label menu.
TEST(e2e_mend_host, a_folder_from_a_floppy_is_catalogued_as_dos_shows_it)
{
    std::string dir = scratchdir("e2e-mend-host-floppy");
    std::string folder = floppyfolder(dir);
    ASSERT_FALSE(folder.empty());
    ASSERT_TRUE(e2e_settings(dir, {{e2e_arcinfo_flag, 'Y'}}));
    tmuxrun t;
    ASSERT_TRUE(e2e_start(t, dir, {{"ZORVDRIVES", "A=" + folder + ":label=work"}}))
        << tmux_screen(t);
    addsavequit(t, "WORK");

    dbimage db = dbimage_read(dbfix::readfile(dir + "/ZORVELIN.DIR"));
    ASSERT_EQ(db.disks.size(), 1u);
    EXPECT_EQ(db.disks[0].name, "WORK       ");
    EXPECT_EQ(db.disks[0].bootable, 'Y');
    EXPECT_EQ(db.disks[0].subdirs, 0);
    // In the host names' byte order: Readme.TXT, a-very-long-name.text,
    // command.com, low.arc and its member, readme.txt.
    std::vector<std::string> want = {".ID",     "README.TXT", "A-VERY~1.TEX", "COMMAND.COM",
                                     "LOW.ARC", "NOTE.TXT@",  "README~1.TXT"};
    EXPECT_EQ(names(db), want);
    EXPECT_EQ(db.disks[0].files, want.size());
    EXPECT_EQ(paths(db), std::vector<std::string>{"Root"});
}

// A 30-level tree: the walk names each subdirectory it must skip on the
// screen, waits for no key, and the database holds every one that fits.
TEST(e2e_mend_host, a_deep_tree_names_the_skipped_subdirectories)
{
    std::string dir = scratchdir("e2e-mend-host-deep");
    std::string top = dir + "/tree", host = top, dos = "A:";
    fx::run("rm -rf " + fx::q(top) + " && mkdir -p " + fx::q(top));
    for (int n = 1; n <= 30; n++) {
        char name[16];
        snprintf(name, sizeof name, "LEVEL%03d", n);
        host += std::string("/") + name;
        fx::run("mkdir " + fx::q(host));
        dbfix::spill(host + "/F.TXT", "f");
        if (n <= 28) dos += std::string("\\") + name;
        if (n == 27) fx::run("mkdir " + fx::q(host + "/ABCD") + " " + fx::q(host + "/ABCDE"));
    }
    ASSERT_TRUE(e2e_settings(dir, {{e2e_arcinfo_flag, 'N'}}));
    tmuxrun t;
    ASSERT_TRUE(e2e_start(t, dir, {{"ZORVDRIVES", "A=" + top + ":label=DEEP"}})) << tmux_screen(t);
    ASSERT_TRUE(tmux_adddisk(t)) << tmux_screen(t);
    std::string screen = unwrap(tmux_screen(t));
    const std::string notice = "Path too long, subdirectory skipped: ";
    std::string level27 = dos.substr(0, dos.rfind('\\'));
    for (const std::string &path : {level27 + "\\ABCDE", dos}) {
        SCOPED_TRACE(path);
        EXPECT_NE(screen.find(notice + path + "\n"), std::string::npos) << screen;
    }
    tmux_keys(t, {"x"});
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    tmux_keys(t, {"w", "Enter"});
    ASSERT_TRUE(tmux_waitfor(t, "Ready")) << tmux_screen(t);
    e2e_quit(t);

    dbimage db = dbimage_read(dbfix::readfile(dir + "/ZORVELIN.DIR"));
    ASSERT_EQ(db.disks.size(), 1u);
    EXPECT_EQ(db.disks[0].subdirs, 28); // 27 levels and ABCD
    std::vector<std::string> saved = paths(db);
    ASSERT_EQ(saved.size(), 29u);
    EXPECT_EQ(saved[27], level27.substr(2));
    EXPECT_EQ(saved[28], level27.substr(2) + "\\ABCD");
}
