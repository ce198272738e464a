// End-to-end: host folders indexed by the built program in a real terminal
// (tmux): a folder copied from a floppy, with its label from the drive map,
// and a tree deeper than the path buffers; the saved database read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/catalog/dbfix.h"
#include "tests/config/conffix.h"
#include "tests/fixtures/images.h"
#include "tests/harness/session.h"
#include "tests/harness/tmux.h"

namespace
{

const std::string prompt = "Enter option A,B,C,D,E,F,G,I,L,N,O,P,Q,R,S,U,V,W,X:";

// What the test reads back of a saved database.
struct savedisk {
    std::string name;
    uint16_t files = 0, subdirs = 0;
    char bootable = 0;
};
struct saved {
    std::vector<savedisk> disks;
    std::vector<std::string> subdirs;
    std::vector<std::string> files; // NAME.EXT, an .ARC member marked with '@'
};

// Reads a database file as its layout gives it: the header lines, the three
// counts, 26 bytes a disk, the subdirectories, then the 25-byte file records
// each followed by its comment and category texts.
saved readback(const std::string &data)
{
    saved out;
    size_t at = 0;
    auto line = [&](std::string *s) {
        size_t lf = data.find('\n', at);
        if (lf == std::string::npos) return false;
        *s = data.substr(at, lf - at);
        at = lf + 1;
        return true;
    };
    auto w16 = [&](size_t p) {
        return static_cast<uint16_t>(static_cast<uint8_t>(data[p]) |
                                     static_cast<uint8_t>(data[p + 1]) << 8);
    };
    std::string magic, version, skip;
    if (!line(&magic) || magic != "ZORVELIN" || !line(&version) || at + 6 > data.size()) return out;
    uint16_t nv = w16(at), ns = w16(at + 2), nf = w16(at + 4);
    at += 6;
    for (uint16_t i = 0; i < nv && at + 26 <= data.size(); i++, at += 26) {
        savedisk d;
        d.name = data.substr(at, 11);
        d.files = w16(at + 19);
        d.subdirs = w16(at + 21);
        d.bootable = data[at + 25];
        out.disks.push_back(d);
    }
    for (uint16_t i = 0; i < ns; i++) {
        std::string path;
        at += 2;
        if (!line(&path)) return out;
        out.subdirs.push_back(path);
    }
    for (uint16_t i = 0; i < nf && at + 25 <= data.size(); i++) {
        std::string name(data.c_str() + at), ext(data.c_str() + at + 9);
        bool member = (w16(at + 21) & 0x8000) != 0;
        out.files.push_back(name + "." + ext + (member ? "@" : ""));
        at += 25;
        for (int text = 0; text < 2; text++)
            if (at < data.size() && data[at++] == 'C' && !line(&skip)) return out;
    }
    return out;
}

// The default settings in dir as ZORVELIN.CNF, with .ARC members on or off.
void writeconfig(const std::string &dir, bool arcinfo)
{
    conffix::savedefaults(dir);
    std::string data = dbfix::slurp(dir + "/ZORVELIN.CNF");
    ASSERT_EQ(data.size(), 185u);
    data[conffix::flagsat + 4] = arcinfo ? 'Y' : 'N';
    dbfix::spill(dir + "/ZORVELIN.CNF", data);
}

// The program in dir with its configuration there and drives as given, at the menu.
void start(tmuxrun &t, const std::string &dir, const std::string &drives)
{
    std::vector<std::pair<std::string, std::string>> env = {
        {"ZORVCLOCK", "1990-06-03 08:00:00"}, {"ZORVCNF", "C:"}, {"ZORVDRIVES", drives}};
    std::string cmd = std::string(ZORV_BINARY) + "; echo \"EXIT=$?\"; sleep 60";
    ASSERT_TRUE(tmux_start(t, dir, cmd, env));
    ASSERT_TRUE(tmux_waitfor(t, "ESC to abort:")) << tmux_screen(t);
    tmux_keys(t, {"Escape"});
    ASSERT_TRUE(tmux_waitfor(t, prompt)) << tmux_screen(t);
}

// A disk added from A:, the catalogue written to ZORVELIN.DIR and the program left.
void addsavequit(tmuxrun &t, const std::string &volume)
{
    tmux_keys(t, {"a", "Space"});
    ASSERT_TRUE(tmux_waitafter(t, "Volume name: " + volume, "any other key if done:"))
        << tmux_screen(t);
    EXPECT_EQ(tmux_screen(t).find("Hit any key"), std::string::npos) << tmux_screen(t);
    tmux_keys(t, {"x"});
    ASSERT_TRUE(tmux_waitfor(t, prompt)) << tmux_screen(t);
    tmux_keys(t, {"w", "Enter"});
    ASSERT_TRUE(tmux_waitfor(t, "Ready")) << tmux_screen(t);
    tmux_keys(t, {"C-q"});
    if (tmux_waitfor(t, "Return to DOS (Y/N)?", 2000)) tmux_keys(t, {"y"});
    EXPECT_TRUE(tmux_waitfor(t, "EXIT=0")) << tmux_screen(t);
}

// The screen with rows that run to the right edge joined to the next.
std::string unwrap(const std::string &screen)
{
    std::string text;
    for (size_t a = 0; a <= screen.size();) {
        size_t b = screen.find('\n', a);
        if (b == std::string::npos) b = screen.size();
        std::string row = screen.substr(a, b - a);
        text += row;
        if (row.size() < 80) text += '\n';
        a = b + 1;
    }
    return text;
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
    writeconfig(dir, true);
    tmuxrun t;
    start(t, dir, "A=" + folder + ":label=work");
    addsavequit(t, "WORK");
    tmux_stop(t);

    saved db = readback(dbfix::slurp(dir + "/ZORVELIN.DIR"));
    ASSERT_EQ(db.disks.size(), 1u);
    EXPECT_EQ(db.disks[0].name, "WORK       ");
    EXPECT_EQ(db.disks[0].bootable, 'Y');
    EXPECT_EQ(db.disks[0].subdirs, 0);
    // In the host names' byte order: Readme.TXT, a-very-long-name.text,
    // command.com, low.arc and its member, readme.txt.
    std::vector<std::string> want = {".ID",     "README.TXT", "A-VERY~1.TEX", "COMMAND.COM",
                                     "LOW.ARC", "NOTE.TXT@",  "README~1.TXT"};
    EXPECT_EQ(db.files, want);
    EXPECT_EQ(db.disks[0].files, want.size());
    EXPECT_EQ(db.subdirs, std::vector<std::string>{"Root"});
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
    writeconfig(dir, false);
    tmuxrun t;
    start(t, dir, "A=" + top + ":label=DEEP");
    ASSERT_TRUE(tmux_adddisk(t)) << tmux_screen(t);
    std::string screen = unwrap(tmux_screen(t));
    const std::string notice = "Path too long, subdirectory skipped: ";
    std::string level27 = dos.substr(0, dos.rfind('\\'));
    for (const std::string &path : {level27 + "\\ABCDE", dos}) {
        SCOPED_TRACE(path);
        EXPECT_NE(screen.find(notice + path + "\n"), std::string::npos) << screen;
    }
    tmux_keys(t, {"x"});
    ASSERT_TRUE(tmux_waitfor(t, prompt)) << tmux_screen(t);
    tmux_keys(t, {"w", "Enter"});
    ASSERT_TRUE(tmux_waitfor(t, "Ready")) << tmux_screen(t);
    tmux_keys(t, {"C-q"});
    EXPECT_TRUE(tmux_waitfor(t, "EXIT=0")) << tmux_screen(t);
    tmux_stop(t);

    saved db = readback(dbfix::slurp(dir + "/ZORVELIN.DIR"));
    ASSERT_EQ(db.disks.size(), 1u);
    EXPECT_EQ(db.disks[0].subdirs, 28); // 27 levels and ABCD
    ASSERT_EQ(db.subdirs.size(), 29u);
    EXPECT_EQ(db.subdirs[27], level27.substr(2));
    EXPECT_EQ(db.subdirs[28], level27.substr(2) + "\\ABCD");
}
