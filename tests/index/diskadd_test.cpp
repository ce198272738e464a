// The add-disks command run on the headless console over fixture images:
// changers, the two indexing drives, labels and the no-label menu, counts
// and the bootable flag, replacement with carried-over comments, limits,
// dummy entries and the ^D listing.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "index/diskadd.h"
#include "index/scan.h"
#include "platform/heap.h"
#include "platform/pc.h"
#include "tests/fixtures/images.h"
#include "tests/index/idxfix.h"
#include "tests/index/addrun.h"
#include "tests/index/mdirwant.h"

namespace
{

void adddisks()
{
    diskadd(0, 0);
}

// Total bytes as mtools' figures give them: the data area's clusters.
uint32_t totalbytes(const std::string &img)
{
    std::istringstream in(
        fx::output("MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null minfo -i " + fx::q(img) + " ::"));
    long sector = 0, cluster = 0, reserved = 0, fats = 0, slots = 0, small = 0, big = 0, fatlen = 0;
    std::string line;
    auto field = [&](const char *key, long &v) {
        if (line.rfind(key, 0) == 0) v = std::stol(line.substr(strlen(key)));
    };
    while (std::getline(in, line)) {
        field("sector size: ", sector);
        field("cluster size: ", cluster);
        field("reserved (boot) sectors: ", reserved);
        field("fats: ", fats);
        field("max available root directory slots: ", slots);
        field("small size: ", small);
        field("big size: ", big);
        field("sectors per fat: ", fatlen);
    }
    long sectors = small ? small : big;
    long data = sectors - reserved - fats * fatlen - (slots * 32 + sector - 1) / sector;
    return static_cast<uint32_t>(data / cluster * cluster * sector);
}

std::string pad(const std::string &s)
{
    return (s + "           ").substr(0, 11);
}

const catbuild::snapshot::file *findrec(const catbuild::snapshot &s, const std::string &name,
                                        const std::string &ext, bool member = false)
{
    for (auto &f : s.files)
        if (f.name == name && f.ext == ext && ((f.disk & arcmember) != 0) == member) return &f;
    return nullptr;
}

// A stored .ARC archive of the given members (name, bytes, date, time).
struct arcmem {
    std::string name, bytes;
    uint16_t date, time;
};
std::string makearc(const std::vector<arcmem> &members)
{
    auto le = [](uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; i++)
            s += static_cast<char>(v >> (8 * i));
        return s;
    };
    std::string a;
    for (auto &m : members) {
        std::string name = m.name;
        name.resize(13, '\0');
        a += std::string("\x1A\x02", 2) + name + le(m.bytes.size(), 4) + le(m.date, 2) +
             le(m.time, 2) + le(0, 2) + le(m.bytes.size(), 4) + m.bytes;
    }
    return a + std::string("\x1A\x00", 2);
}

class diskadd_t : public ::testing::Test
{
  protected:
    std::string dir;
    void SetUp() override { dir = scratchdir("diskadd-" + testname()); }
    void TearDown() override
    {
        if (cat.filetab) catrelease();
    }
    std::string image(const std::string &name, const std::string &label,
                      const std::string &kind = "360K")
    {
        std::string img = fx::mkimage(dir, name, kind);
        EXPECT_FALSE(img.empty());
        if (!label.empty()) EXPECT_TRUE(fx::label(img, label));
        return img;
    }
};

} // namespace

TEST_F(diskadd_t, changer_indexes_one_image_after_another)
{
    std::vector<std::string> imgs;
    for (int n = 1; n <= 3; n++) {
        std::string img = image("d" + std::to_string(n) + ".img", "DISK" + std::to_string(n));
        for (int f = 0; f < n * 3; f++)
            fx::put(img, "F" + std::to_string(f) + ".TXT", std::string(100 * f + n, 'x'));
        fx::mkdir(img, "SUB");
        fx::put(img, "SUB/INNER.DOC", std::string(5000 * n, 'y'));
        if (n == 2) fx::put(img, "SUB/COMMAND.COM", "boot");
        imgs.push_back(img);
    }
    added r = runadd("A=" + imgs[0] + "," + imgs[1] + "," + imgs[2],
                     {"Space", "Ctrl-F4", "Space", "Ctrl-F4", "Space", "x"}, adddisks);
    ASSERT_EQ(r.cat.disks.size(), 3u) << r.shot.all();
    catbuild::restore(r.cat);
    for (unsigned k = 0; k < 3; k++) {
        SCOPED_TRACE(imgs[k]);
        const auto &d = r.cat.disks[k];
        EXPECT_EQ(d.name, pad("DISK" + std::to_string(k + 1)));
        EXPECT_EQ(mdirwant::join(mdirwant::made(k)), mdirwant::join(mdirwant::expected(imgs[k])));
        EXPECT_EQ(d.free, fx::bytesfree(imgs[k]));
        EXPECT_EQ(d.total, totalbytes(imgs[k]));
        EXPECT_EQ(d.files, 1 + 3 * (k + 1) + 1 + (k == 1));
        EXPECT_EQ(d.subdirs, 1);
        EXPECT_EQ(d.indexed, (8 << 9) | (7 << 5) | 1);
        EXPECT_EQ(d.bootable, k == 1 ? 'Y' : 'N');
    }
    EXPECT_TRUE(r.shot.seen("Volume name: DISK3"));
    EXPECT_TRUE(
        r.shot.seen("Hit SPACE bar to read next disk from drive A, any other key if done:"));
}

TEST_F(diskadd_t, second_disk_comes_from_the_second_drive_third_from_the_first)
{
    std::string one = image("one.img", "ONE"), two = image("two.img", "TWO"),
                three = image("three.img", "THREE");
    limits l;
    l.second = "B";
    added r = runadd("A=" + one + "," + three + ";B=" + two,
                     {"Space", "Space", "Ctrl-F4", "Space", "x"}, adddisks, l);
    ASSERT_EQ(r.cat.disks.size(), 3u) << r.shot.all();
    EXPECT_EQ(r.cat.disks[0].name, pad("ONE"));
    EXPECT_EQ(r.cat.disks[1].name, pad("TWO"));
    EXPECT_EQ(r.cat.disks[2].name, pad("THREE"));
    ASSERT_GE(r.shot.frames.size(), 4u);
    const char *drives = "ABAB"; // the drive each SPACE prompt names
    int seen = 0;
    for (auto &f : r.shot.frames) {
        size_t at = f.rfind("read next disk from drive ");
        if (at != std::string::npos && seen < 4 && f[at + 26] == drives[seen]) seen++;
    }
    EXPECT_EQ(seen, 4);
}

TEST_F(diskadd_t, counts_and_bootable_flag)
{
    struct {
        const char *name;
        std::function<void(const std::string &)> fill;
        int arcinfo;
        uint16_t files, subdirs;
        char bootable;
    } cases[] = {
        {"three_files_two_empty_dirs",
         [](const std::string &img) {
             fx::put(img, "A.TXT", "a");
             fx::put(img, "B.TXT", "b");
             fx::put(img, "C.TXT", "c");
             fx::mkdir(img, "E1");
             fx::mkdir(img, "E2");
         },
         0, 4, 2, 'N'},
        {"command_com_in_a_subdirectory",
         [](const std::string &img) {
             fx::mkdir(img, "DOS");
             fx::mkdir(img, "DOS/BIN");
             fx::put(img, "DOS/BIN/COMMAND.COM", "shell");
         },
         0, 2, 2, 'Y'},
        {"command_com_only_inside_an_archive",
         [](const std::string &img) {
             fx::put(img, "SYSTEM.ARC", makearc({{"COMMAND.COM", "shell", 0x1021, 0}}));
             fx::put(img, "COMMAND.DOC", "not it");
         },
         1, 4, 0, 'N'},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string img = image(std::string(c.name) + ".img", "COUNTS");
        c.fill(img);
        limits l;
        l.arcinfo = c.arcinfo;
        added r = runadd("A=" + img, {"Space", "x"}, adddisks, l);
        ASSERT_EQ(r.cat.disks.size(), 1u) << r.shot.all();
        EXPECT_EQ(r.cat.disks[0].files, c.files);
        EXPECT_EQ(r.cat.disks[0].subdirs, c.subdirs);
        EXPECT_EQ(r.cat.disks[0].bootable, c.bootable);
        EXPECT_EQ(r.cat.files.size(), c.files + c.subdirs);
    }
}

TEST_F(diskadd_t, archive_members_follow_their_archive)
{
    std::string img = image("arcs.img", "ARCS");
    fx::put(img, "FIRST.TXT", "1");
    fx::put(img, "PACK.ARC",
            makearc({{"M1.DOC", "one", 0x1021, 0x4800}, {"M2", "two!", 0x1122, 0}}));
    fx::put(img, "LAST.TXT", "2");
    limits l;
    l.arcinfo = 1;
    added r = runadd("A=" + img, {"Space", "x"}, adddisks, l);
    std::vector<std::string> got;
    for (auto &f : r.cat.files)
        got.push_back(f.name + "." + f.ext +
                      ((f.disk & arcmember) ? "@" + std::to_string(f.sub) : ""));
    std::vector<std::string> want = {".ID",      "FIRST.TXT", "PACK.ARC",
                                     "M1.DOC@2", "M2.@2",     "LAST.TXT"};
    EXPECT_EQ(got, want);
    ASSERT_EQ(r.cat.files.size(), 6u);
    EXPECT_EQ(r.cat.files[3].size, 3u);
    EXPECT_EQ(r.cat.files[4].date, 0x1122);
    EXPECT_EQ(r.cat.disks[0].files, 6);
}

TEST_F(diskadd_t, lower_case_arc_extension_is_no_archive)
{
    std::string img = image("lower.img", "");
    fx::put(img, "DATA.ARC", makearc({{"INNER.TXT", "x", 0x1021, 0}}));
    // FAT keeps whatever bytes the entry holds: make the extension lower case.
    std::string bytes = idxfix::readfile(img);
    size_t at = bytes.find("DATA    ARC");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at + 8, 3, "arc");
    idxfix::writefile(img, bytes);
    limits l;
    l.arcinfo = 1;
    added r = runadd("A=" + img, {"Space", "E", "LOWER", "Enter", "x"}, adddisks, l);
    ASSERT_EQ(r.cat.files.size(), 2u) << r.shot.all();
    EXPECT_EQ(r.cat.files[1].name, "DATA");
    EXPECT_EQ(r.cat.files[1].ext, "arc");
}

TEST_F(diskadd_t, unlabelled_disk_menu)
{
    struct {
        const char *name;
        std::vector<std::string> keys;
        const char *volume; // nullptr: no disk entered
        const char *label;  // the label mlabel shows afterwards
        const char *seen;   // on the screen at some point
        int prompts;        // SPACE prompts shown
    } cases[] = {
        {"e_names_without_writing",
         {"Space", "E", "disk1", "Enter", "x"},
         "DISK1      ",
         "",
         "Name used but not written to disk",
         2},
        {"l_writes_the_label",
         {"Space", "L", "mylabel", "Enter", "x"},
         "MYLABEL    ",
         "MYLABEL",
         "New volume label written",
         2},
        {"enter_skips", {"Space", "Enter"}, nullptr, "", "Enter option L,E,D,ENTER:", 1},
        {"d_lists_then_asks_again", {"Space", "D", "x"}, nullptr, "", "  README.TXT", 2},
        {"empty_e_name_asks_again",
         {"Space", "E", "Enter", "x"},
         nullptr,
         "",
         "Enter name for this disk:",
         2},
        {"esc_at_e_ends", {"Space", "E", "ab", "Esc"}, nullptr, "", "*** Command aborted ***", 1},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string img = image(std::string(c.name) + ".img", "");
        fx::put(img, "README.TXT", "read me");
        added r = runadd("A=" + img, c.keys, adddisks);
        EXPECT_TRUE(r.shot.seen(c.seen)) << r.shot.all();
        if (c.volume) {
            ASSERT_EQ(r.cat.disks.size(), 1u);
            EXPECT_EQ(r.cat.disks[0].name, c.volume);
            EXPECT_EQ(r.cat.files.size(), 2u);
        } else {
            EXPECT_TRUE(r.cat.disks.empty());
            EXPECT_TRUE(r.cat.files.empty());
        }
        EXPECT_EQ(fx::mlabel_show(img), c.label);
        int prompts = 0;
        for (size_t at = 0; (at = r.shot.all().find("Hit SPACE bar", at)) != std::string::npos;
             at++)
            prompts++;
        int framed = 0;
        std::string last;
        for (auto &f : r.shot.frames) {
            size_t n = 0;
            for (size_t at = 0; (at = f.find("Hit SPACE bar", at)) != std::string::npos; at++)
                n++;
            framed = std::max<int>(framed, static_cast<int>(n));
        }
        EXPECT_EQ(std::max(prompts, framed), c.prompts);
    }
}

TEST_F(diskadd_t, catalogued_name_asks_to_replace)
{
    std::string img = image("same.img", "SAME");
    fx::put(img, "A.TXT", "a");
    struct {
        const char *answer;
        size_t disks, files;
        const char *seen;
    } cases[] = {
        {"n", 1, 2, "This volume is already in the database, replace it (Y/N)? "},
        {"Enter", 1, 3, "Volume SAME        replaced"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.answer);
        added r = runadd("A=" + img, {"Space", "x", "Space", c.answer, "x"}, [&] {
            diskadd(0, 0);
            fx::put(img, "B.TXT", "b");
            diskadd(0, 0);
        });
        EXPECT_TRUE(r.shot.seen(c.seen)) << r.shot.all();
        EXPECT_EQ(r.cat.disks.size(), c.disks);
        EXPECT_EQ(r.cat.files.size(), c.files);
        fx::run("MTOOLS_SKIP_CHECK=1 mdel -i " + fx::q(img) + " ::B.TXT");
    }
}

TEST_F(diskadd_t, replacement_carries_comments_over_by_the_matching_rules)
{
    std::string img = image("carry.img", "CARRY");
    fx::put(img, "KEEP.TXT", "keep");
    fx::put(img, "CHANGED.TXT", "before");
    fx::put(img, "MOVED.DOC", "moved same");
    fx::put(img, "MOVED2.DOC", "moved other");
    fx::put(img, "GONE.TXT", "gone");
    fx::mkdir(img, "SUB");
    fx::put(img, "SUB/INNER.TXT", "inner");
    fx::put(img, "SUB/PACK.ARC", makearc({{"MEM.TXT", "member", 0x1021, 0}}));
    limits l;
    l.arcinfo = 1;
    added r = runadd(
        "A=" + img, {"Space", "x", "Space", "Enter", "x"},
        [&] {
            diskadd(0, 0);
            auto note = [](const char *name, const char *ext, bool member, const char *comment,
                           const char *category = nullptr) {
                for (unsigned i = 0; i < cat.nf; i++) {
                    filerec &f = cat.filetab[i];
                    if (strcmp(f.name, name) == 0 && strcmp(f.ext, ext) == 0 &&
                        ((f.disk & arcmember) != 0) == member) {
                        f.comment = zstrdup(comment);
                        f.category = category ? zstrdup(category) : nullptr;
                        if (*name == 0 && f.sub == 0) return; // only the disk's own ID record
                    }
                }
            };
            note("", "ID", false, "whole disk");
            note("KEEP", "TXT", false, "keep", "Work");
            note("CHANGED", "TXT", false, "changed");
            note("MOVED", "DOC", false, "moved");
            note("MOVED2", "DOC", false, "moved2");
            note("GONE", "TXT", false, "gone");
            note("INNER", "TXT", false, "inner", "Cat");
            note("MEM", "TXT", true, "member");
            // The disk changes: one file rewritten, two moved into an archive
            // (one of them changed on the way), one deleted.
            uint16_t date = 0, time = 0, date2 = 0;
            for (unsigned i = 0; i < cat.nf; i++) {
                if (strcmp(cat.filetab[i].name, "MOVED") == 0) {
                    date = cat.filetab[i].date;
                    time = cat.filetab[i].time;
                }
                if (strcmp(cat.filetab[i].name, "MOVED2") == 0) date2 = cat.filetab[i].date;
            }
            fx::put(img, "CHANGED.TXT", "after, and longer");
            fx::run("MTOOLS_SKIP_CHECK=1 mdel -i " + fx::q(img) +
                    " ::MOVED.DOC ::MOVED2.DOC ::GONE.TXT");
            fx::put(img, "STORE.ARC",
                    makearc({{"MOVED.DOC", "moved same", date, time},
                             {"MOVED2.DOC", "moved other, longer", date2, time}}));
            diskadd(0, 0);
        },
        l);
    ASSERT_EQ(r.cat.disks.size(), 1u) << r.shot.all();
    EXPECT_TRUE(r.shot.seen("Volume CARRY       replaced"));
    struct {
        const char *name, *ext;
        bool member;
        const char *comment, *category; // nullptr: none
    } want[] = {
        {"", "ID", false, "whole disk", nullptr},      {"KEEP", "TXT", false, "keep", "Work"},
        {"CHANGED", "TXT", false, "changed", nullptr}, {"MOVED", "DOC", true, "moved", nullptr},
        {"MOVED2", "DOC", true, nullptr, nullptr},     {"INNER", "TXT", false, "inner", "Cat"},
        {"MEM", "TXT", true, "member", nullptr},       {"STORE", "ARC", false, nullptr, nullptr},
    };
    for (auto &w : want) {
        SCOPED_TRACE(std::string(w.name) + "." + w.ext);
        const auto *f = findrec(r.cat, w.name, w.ext, w.member);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->hascomment, w.comment != nullptr);
        EXPECT_EQ(f->comment, w.comment ? w.comment : "");
        EXPECT_EQ(f->hascategory, w.category != nullptr);
        EXPECT_EQ(f->category, w.category ? w.category : "");
    }
    EXPECT_EQ(findrec(r.cat, "GONE", "TXT"), nullptr);
    for (auto &f : r.cat.files)
        EXPECT_EQ(f.disk & ~arcmember, 0);
}

TEST_F(diskadd_t, limits_stop_the_scan_and_the_disk_is_still_entered)
{
    std::string img = image("big.img", "BIG");
    for (int f = 0; f < 20; f++)
        fx::put(img, "F" + std::to_string(f) + ".TXT", "x");
    for (int d = 0; d < 4; d++)
        fx::mkdir(img, "D" + std::to_string(d));
    struct {
        const char *name;
        limits l;
        const char *message;
        size_t records, subdirs;
    } cases[] = {
        {"files", {10, 60, 20}, "Reached limit of 10 files", 9, 2},
        {"subdirs", {400, 3, 20}, "Reached limit of 3 subdirectories", 1 + 20 + 1, 2},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        added r = runadd("A=" + img, {"Space", "k", "k", "k", "k", "x"}, adddisks, c.l);
        EXPECT_TRUE(r.shot.seen(c.message)) << r.shot.all();
        ASSERT_EQ(r.cat.disks.size(), 1u);
        EXPECT_EQ(r.cat.files.size(), c.records);
        EXPECT_EQ(r.cat.subdirs.size(), c.subdirs);
        EXPECT_LT(r.cat.files.size(), c.l.files);
        EXPECT_LT(r.cat.subdirs.size(), c.l.subdirs);
    }
}

TEST_F(diskadd_t, full_disk_table_refuses_even_the_listing)
{
    std::string a = image("a.img", "A1"), b = image("b.img", "B1");
    limits l;
    l.disks = 1;
    added r = runadd(
        "A=" + a + "," + b, {"Space", "k", "Ctrl-F4", "k", "k"},
        [] {
            diskadd(0, 0);
            diskadd(0, 1);
        },
        l);
    EXPECT_EQ(r.cat.disks.size(), 1u);
    int n = 0;
    for (auto &f : r.shot.frames)
        n += f.find("Reached limit of 1 disks") != std::string::npos;
    EXPECT_GE(n, 2) << r.shot.all();
    EXPECT_FALSE(r.shot.seen("Volume label is"));
}

TEST_F(diskadd_t, dummy_entries_read_no_directory)
{
    std::string img = image("dummy.img", "DUMMY");
    fx::put(img, "COMMAND.COM", "shell");
    fx::mkdir(img, "SUB");
    added r = runadd("A=" + img, {"Space", "x"}, [] { diskadd(1, 0); });
    EXPECT_TRUE(r.shot.seen("Making dummy entries into database (file names not entered)"));
    ASSERT_EQ(r.cat.disks.size(), 1u);
    EXPECT_EQ(r.cat.disks[0].files, 1);
    EXPECT_EQ(r.cat.disks[0].subdirs, 0);
    EXPECT_EQ(r.cat.disks[0].bootable, '?');
    ASSERT_EQ(r.cat.files.size(), 1u);
    EXPECT_EQ(r.cat.files[0].ext, "ID");
    EXPECT_EQ(r.cat.subdirs.size(), 1u);
}

TEST_F(diskadd_t, dir_listing_of_the_disk_or_one_spec)
{
    std::string img = image("dir.img", "LISTME");
    fx::put(img, "ONE.COM", "1");
    fx::put(img, "TWO.EXE", "2");
    fx::mkdir(img, "SUB");
    fx::put(img, "SUB/THREE.COM", "3");
    struct {
        const char *name;
        std::vector<std::string> keys;
        std::vector<std::string> rows; // the screen after the listing, from its first line
        int result;
    } cases[] = {
        {"whole_disk",
         {"Enter", "k"},
         {"Volume label is LISTME", "A:\\*.*", "  ONE.COM", "  TWO.EXE", "A:\\SUB\\*.*",
          "  THREE.COM", "Hit any key for main menu..."},
         0},
        {"typed_spec",
         {"a:\\*.com", "Enter", "k"},
         {"A:\\*.COM", "A:\\*.COM", "  ONE.COM", "Hit any key for main menu..."},
         0},
        {"escape", {"Esc"}, {"*** Command aborted ***"}, 1},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        added r = runadd("A=" + img, c.keys, [&] { putmsg(dirlist() ? "=1" : "=0", 1); });
        std::vector<std::string> rows;
        bool on = false;
        for (int i = 0; i < r.shot.rows; i++) {
            std::string t = r.shot.row(i);
            if (t.rfind(c.rows[0], 0) == 0) on = true;
            t = t.substr(0, t.find('='));
            if (on && !t.empty()) rows.push_back(t);
        }
        EXPECT_EQ(rows, c.rows) << r.shot.all();
        EXPECT_TRUE(r.shot.contains(c.result ? "=1" : "=0"));
        EXPECT_TRUE(r.cat.files.empty());
    }
}

TEST_F(diskadd_t, ctrl_c_at_more_stops_a_long_listing_at_once)
{
    std::string img = image("long.img", "LONG", "1.44M");
    for (int d = 0; d < 3; d++) {
        fx::mkdir(img, "D" + std::to_string(d));
        for (int f = 0; f < 40; f++)
            fx::put(img, "D" + std::to_string(d) + "/F" + std::to_string(f) + ".TXT", "x");
    }
    added r = runadd("A=" + img, {"Enter", "Ctrl-C", "k"}, [] { dirlist(); });
    // The first page fills the screen; Ctrl-C answers "--More--". The line
    // that called for the pause still follows on the cleared screen, then
    // the listing ends: no other name, no further heading, and the next key
    // read is already the end-of-listing pause.
    ASSERT_GE(r.shot.frames.size(), 3u);
    const std::string &more = r.shot.frames[1];
    EXPECT_NE(more.find("--More--"), std::string::npos) << more;
    const std::string &after = r.shot.frames[2];
    EXPECT_EQ(after.rfind("  F", 0), 0u) << after;
    EXPECT_EQ(after.find(".TXT"), after.rfind(".TXT")) << after;
    EXPECT_NE(after.find("Hit any key for main menu..."), std::string::npos) << after;
    EXPECT_EQ(after.find("A:\\D"), std::string::npos) << after;
    EXPECT_EQ(r.shot.frames.size(), 3u);
}

TEST_F(diskadd_t, carry_over_without_memory_keeps_both_disks_and_marks_the_change)
{
    std::string img = image("oom.img", "OOM");
    fx::put(img, "A.TXT", "a");
    added r = runadd("A=" + img, {"Space", "x", "Space", "Enter", "k", "k", "k", "k", "k"}, [&] {
        diskadd(0, 0);
        cat.filetab[1].comment = zstrdup(std::string(3000, 'c').c_str());
        cat.dirty = 0;
        // Room for the readiness check and the walk, not for a copy of the comment.
        heap_setbudget(heap_inuse() + 2000);
        diskadd(0, 0);
        putmsg(cat.dirty ? "=dirty" : "=clean", 1);
    });
    EXPECT_TRUE(r.shot.seen("Out of core in diskadd, in-core data for this disk garbaged"))
        << r.shot.all();
    EXPECT_EQ(r.cat.disks.size(), 2u);
    EXPECT_FALSE(r.shot.seen("replaced"));
    EXPECT_TRUE(r.shot.contains("=dirty"));
}

TEST_F(diskadd_t, unreadable_disk_is_refused_and_nothing_stored_is_lost)
{
    std::string junk = dir + "/junk.img";
    idxfix::writefile(junk, std::string(368640, '\xE5'));
    limits l;
    l.prepare = [] { catbuild::disk("KEPT").file("A", "TXT", 1, 0x1021, "note").done(); };
    added r = runadd("A=" + junk, {"Space", "Enter", "n"}, adddisks, l);
    EXPECT_TRUE(r.shot.seen("DOS error 207h reading drive A:, is disk properly inserted?"))
        << r.shot.all();
    EXPECT_TRUE(r.shot.seen("Y or N answer required"));
    ASSERT_EQ(r.cat.disks.size(), 1u);
    EXPECT_EQ(r.cat.disks[0].name, pad("KEPT"));
    ASSERT_EQ(r.cat.files.size(), 2u);
    EXPECT_EQ(r.cat.files[1].comment, "note");
}

TEST_F(diskadd_t, total_and_free_bytes_are_mtools_figures_on_every_kind)
{
    const char *kinds[] = {"360K", "720K", "1.2M", "1.44M", "2.88M", "fat16"};
    std::vector<std::string> imgs;
    std::string map = "A=", sep;
    std::vector<std::string> keys;
    for (const char *k : kinds) {
        std::string img = image(std::string("k") + k + ".img", std::string("KIND") + k);
        fx::put(img, "SOME.DAT", std::string(7000, 's'));
        imgs.push_back(img);
        map += sep + img;
        sep = ",";
        if (!keys.empty()) keys.push_back("Ctrl-F4");
        keys.push_back("Space");
    }
    keys.push_back("x");
    added r = runadd(map, keys, adddisks);
    ASSERT_EQ(r.cat.disks.size(), std::size(kinds)) << r.shot.all();
    for (size_t i = 0; i < imgs.size(); i++) {
        SCOPED_TRACE(kinds[i]);
        EXPECT_EQ(r.cat.disks[i].free, fx::bytesfree(imgs[i]));
        EXPECT_EQ(r.cat.disks[i].total, totalbytes(imgs[i]));
        EXPECT_GT(r.cat.disks[i].total, r.cat.disks[i].free);
    }
}

TEST_F(diskadd_t, full_table_inside_an_archive_ends_its_directory)
{
    std::string img = image("arcfull.img", "ARCFULL");
    std::vector<arcmem> members;
    for (int m = 0; m < 20; m++)
        members.push_back({"M" + std::to_string(m) + ".TXT", "x", 0x1021, 0});
    fx::put(img, "BIG.ARC", makearc(members));
    fx::put(img, "AFTER.TXT", "not reached");
    limits l{10, 60, 20, 1};
    added r = runadd("A=" + img, {"Space", "k", "x"}, adddisks, l);
    EXPECT_TRUE(r.shot.seen("Reached limit of 10 files")) << r.shot.all();
    ASSERT_EQ(r.cat.files.size(), 9u);
    EXPECT_EQ(r.cat.files[1].name, "BIG");
    EXPECT_EQ(r.cat.files[8].name, "M6");
    EXPECT_EQ(findrec(r.cat, "AFTER", "TXT"), nullptr);
    ASSERT_EQ(r.cat.disks.size(), 1u);
    EXPECT_EQ(r.cat.disks[0].files, 9);
}
