// End-to-end at the catalogue's limits, in tmux: a replacement that does not
// fit leaves the saved disk byte for byte, and a disk read into a full file
// table gets counts that the statistics, V and the saved file agree on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "tests/catalog/dbfix.h"
#include "tests/config/conffix.h"
#include "tests/fixtures/images.h"
#include "tests/harness/session.h"
#include "tests/harness/tmux.h"

namespace
{

const std::string prompt = "Enter option A,B,C,D,E,F,G,I,L,N,O,P,Q,R,S,U,V,W,X:";
constexpr size_t maxfiles_word = 0;

// The default settings saved in dir with the file limit changed.
void writeconfig(const std::string &dir, uint16_t maxfiles)
{
    conffix::savedefaults(dir);
    std::string data = dbfix::slurp(dir + "/ZORVELIN.CNF");
    ASSERT_EQ(data.size(), 185u);
    data[conffix::wordsat + maxfiles_word] = static_cast<char>(maxfiles & 0xFF);
    data[conffix::wordsat + maxfiles_word + 1] = static_cast<char>(maxfiles >> 8);
    dbfix::spill(dir + "/ZORVELIN.CNF", data);
}

void start(tmuxrun &t, const std::string &dir, const std::string &drives)
{
    std::string cmd = std::string(ZORV_BINARY) + "; echo \"EXIT=$?\"; sleep 60";
    // The harness unsets the other variables (COMSPEC, SHELL, ZORVDIR, ZORVHEAP).
    ASSERT_TRUE(tmux_start(t, dir, cmd,
                           {{"ZORVCLOCK", "1990-06-03 08:00:00"},
                            {"ZORVCNF", "C:"},
                            {"ZORVDRIVES", drives},
                            {"ZORVPRN", dir + "/printer.txt"}}));
    ASSERT_TRUE(tmux_waitfor(t, "ESC to abort:")) << tmux_screen(t);
    tmux_keys(t, {"Escape"});
    ASSERT_TRUE(tmux_waitfor(t, prompt)) << tmux_screen(t);
}

void quit(tmuxrun &t)
{
    tmux_keys(t, {"C-q"});
    if (tmux_waitfor(t, "Return to DOS (Y/N)?", 2000)) tmux_keys(t, {"y"});
    EXPECT_TRUE(tmux_waitfor(t, "EXIT=0")) << tmux_screen(t);
    tmux_stop(t);
}

size_t occurrences(const std::string &screen, const std::string &text)
{
    size_t n = 0;
    for (size_t at = screen.find(text); at != std::string::npos; at = screen.find(text, at + 1))
        n++;
    return n;
}

// Waits until text stands n times on the screen.
bool waitcount(tmuxrun &t, const std::string &text, size_t n)
{
    for (int i = 0; i < 200; i++) {
        if (occurrences(tmux_screen(t), text) >= n) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// W under the default name.
void save(tmuxrun &t)
{
    tmux_keys(t, {"w", "Enter"});
    ASSERT_TRUE(tmux_waitfor(t, "Ready")) << tmux_screen(t);
}

// A database file read by its layout: the disk records, the subdirectory
// entries and each file record's 25 fixed bytes.
struct dbread {
    struct vol {
        std::string name;
        uint16_t files, subdirs;
    };
    std::vector<vol> disks;
    std::vector<uint16_t> subdisk; // owner of each entry, the root's included
    std::vector<std::string> records;
    std::vector<uint16_t> recdisk;
    bool whole = false;
};

dbread readdb(const std::string &data)
{
    dbread db;
    size_t at = 0;
    auto line = [&](std::string *s) {
        size_t lf = data.find('\n', at);
        if (lf == std::string::npos) return false;
        *s = data.substr(at, lf - at);
        at = lf + 1;
        return true;
    };
    auto w16at = [&](size_t p) {
        return static_cast<uint16_t>(static_cast<uint8_t>(data[p]) |
                                     static_cast<uint8_t>(data[p + 1]) << 8);
    };
    auto w16 = [&]() {
        uint16_t v = w16at(at);
        at += 2;
        return v;
    };
    auto text = [&]() {
        std::string s;
        return at < data.size() && (data[at++] != 'C' || line(&s));
    };
    std::string magic, version;
    if (!line(&magic) || magic != "ZORVELIN" || !line(&version) || data.size() < at + 6) return db;
    uint16_t nv = w16(), ns = w16(), nf = w16();
    for (uint16_t i = 0; i < nv; i++) {
        if (at + 26 > data.size()) return db;
        // name 11, total 4, free 4, files, subdirs, indexed, bootable
        db.disks.push_back({data.substr(at, 11), w16at(at + 19), w16at(at + 21)});
        at += 26;
    }
    for (uint16_t i = 0; i < ns; i++) {
        std::string path;
        db.subdisk.push_back(w16());
        if (!line(&path)) return db;
    }
    for (uint16_t i = 0; i < nf; i++) {
        if (at + 25 > data.size()) return db;
        db.records.push_back(data.substr(at, 25));
        db.recdisk.push_back(w16at(at + 21) & 0x7FFF);
        at += 25; // name 9, ext 4, date, time, size 4, disk, sub
        if (!text() || !text()) return db;
    }
    db.whole = at == data.size();
    return db;
}

} // namespace

// maxfiles 9 and a disk of 10 files: the first reading holds 8 records; the
// same disk added again, answered Y, is not replaced and W saves the old
// disk's records unchanged.
TEST(e2e_mend, full_catalogue_replacement_keeps_the_old_disk)
{
    std::string dir = scratchdir("e2e-mend-full-replace");
    writeconfig(dir, 9);
    std::string img = fx::mkimage(dir, "full.img", "360K");
    ASSERT_FALSE(img.empty());
    ASSERT_TRUE(fx::label(img, "FULL"));
    ASSERT_TRUE(fx::put(img, "A.TXT", "a"));
    for (int i = 1; i <= 9; i++)
        ASSERT_TRUE(fx::put(img, "F" + std::to_string(i) + ".TXT", "f"));
    tmuxrun t;
    start(t, dir, "A=" + img);
    tmux_keys(t, {"a", "Space"});
    ASSERT_TRUE(tmux_waitfor(t, "Reached limit of 9 files - hit any key")) << tmux_screen(t);
    tmux_keys(t, {"k"});
    ASSERT_TRUE(tmux_waitafter(t, "Reached limit of 9 files", "any other key if done:"))
        << tmux_screen(t);
    tmux_keys(t, {"x"});
    ASSERT_TRUE(tmux_waitfor(t, prompt)) << tmux_screen(t);
    save(t);
    std::string first = dbfix::slurp(dir + "/ZORVELIN.DIR");
    dbread before = readdb(first);
    ASSERT_TRUE(before.whole) << "the first save reads back";
    ASSERT_EQ(before.records.size(), 8u);
    // The second save must make the file anew.
    ASSERT_EQ(fx::run("rm -f " + fx::q(dir + "/ZORVELIN.DIR") + " " + fx::q(dir + "/ZORVELIN.BAK")),
              0);

    ASSERT_TRUE(fx::put(img, "A.TXT", std::string(5000, 'z'))); // the disk changes
    tmux_keys(t, {"a", "Space"});
    ASSERT_TRUE(tmux_waitfor(t, "replace it (Y/N)?")) << tmux_screen(t);
    tmux_keys(t, {"y"});
    // The new ID record, then the root's first file.
    for (size_t n = 1; n <= 2; n++) {
        ASSERT_TRUE(waitcount(t, "Reached limit of 9 files - hit any key", n)) << tmux_screen(t);
        tmux_keys(t, {"k"});
    }
    ASSERT_TRUE(tmux_waitfor(t, "Volume FULL        not replaced, database full - hit any key"))
        << tmux_screen(t);
    EXPECT_EQ(tmux_screen(t).find("FULL        replaced"), std::string::npos);
    tmux_keys(t, {"k"});
    ASSERT_TRUE(tmux_waitfor(t, prompt)) << tmux_screen(t);
    tmux_keys(t, {"d"});
    ASSERT_TRUE(tmux_waitfor(t, "         8  files          (9 max)")) << tmux_screen(t);
    save(t);
    quit(t);

    std::string second = dbfix::slurp(dir + "/ZORVELIN.DIR");
    dbread after = readdb(second);
    ASSERT_TRUE(after.whole);
    ASSERT_EQ(after.disks.size(), 1u);
    EXPECT_EQ(after.disks[0].name, "FULL       ");
    EXPECT_EQ(after.disks[0].files, 8);
    EXPECT_EQ(after.records, before.records) << "all 8 old records, byte for byte";
    EXPECT_EQ(second, first);
}

// maxfiles 4: FILLER takes 3 records; WRAP, read next, loses its ID record
// and its subdirectory's. Its counts are 0 files and 1 subdirectory in V and
// in the saved file, as its records and entries say.
TEST(e2e_mend, counts_at_the_file_limit_agree_everywhere)
{
    std::string dir = scratchdir("e2e-mend-full-counts");
    writeconfig(dir, 4);
    std::string filler = fx::mkimage(dir, "filler.img", "360K");
    std::string wrap = fx::mkimage(dir, "wrap.img", "360K");
    ASSERT_FALSE(filler.empty() || wrap.empty());
    ASSERT_TRUE(fx::label(filler, "FILLER") && fx::label(wrap, "WRAP"));
    ASSERT_TRUE(fx::put(filler, "F1.TXT", "1") && fx::put(filler, "F2.TXT", "2"));
    ASSERT_TRUE(fx::mkdir(wrap, "SUB1") && fx::mkdir(wrap, "SUB2"));
    tmuxrun t;
    start(t, dir, "A=" + filler + "," + wrap);
    ASSERT_TRUE(tmux_adddisk(t)) << tmux_screen(t);
    tmux_keys(t, {"F12", "Space"}); // the changer's next image
    for (size_t n = 1; n <= 2; n++) {
        ASSERT_TRUE(waitcount(t, "Reached limit of 4 files - hit any key", n)) << tmux_screen(t);
        tmux_keys(t, {"k"});
    }
    ASSERT_TRUE(waitcount(t, "any other key if done:", 2)) << tmux_screen(t);
    tmux_keys(t, {"x"});
    ASSERT_TRUE(tmux_waitfor(t, prompt)) << tmux_screen(t);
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
    ASSERT_TRUE(tmux_waitfor(t, prompt)) << tmux_screen(t);
    save(t);
    quit(t);

    dbread db = readdb(dbfix::slurp(dir + "/ZORVELIN.DIR"));
    ASSERT_TRUE(db.whole);
    ASSERT_EQ(db.disks.size(), 2u);
    EXPECT_EQ(db.disks[1].name, "WRAP       ");
    for (size_t k = 0; k < db.disks.size(); k++) {
        SCOPED_TRACE(db.disks[k].name);
        uint16_t files = 0, subdirs = 0;
        for (size_t i = 0; i < db.records.size(); i++) {
            const std::string &r = db.records[i];
            bool dirid = r[0] == '\0' && r.compare(9, 3, "ID\0", 3) == 0 &&
                         (r[24] != '\0' || r[23] != '\0'); // a subdirectory's ID record
            if (db.recdisk[i] == k && !dirid) files++;
        }
        for (size_t j = 1; j < db.subdisk.size(); j++)
            if (db.subdisk[j] == k) subdirs++;
        EXPECT_EQ(db.disks[k].files, files);
        EXPECT_EQ(db.disks[k].subdirs, subdirs);
    }
    EXPECT_EQ(db.disks[1].files, 0);
    EXPECT_EQ(db.disks[1].subdirs, 1);
}
