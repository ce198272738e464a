// zorv add on the built binary: a set of mixed images gives the database A
// builds from a changer of the same disks, an unreadable source is reported
// and passed over, --replace carries comments over, --dry-run and a full
// database change nothing, an unlabelled image is named from its file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "cli/add.h"
#include "platform/sys/heap.h"
#include "tests/catalog/dbfix.h"
#include "tests/fixtures/images.h"
#include "tests/fixtures/packed.h"
#include "tests/harness/e2e.h"
#include "tests/harness/session.h"
#include "tests/support/catalogue.h"
#include "tests/support/files.h"

namespace
{

struct zrun {
    int status = -1;
    std::string err;
};

// zorv in dir with the end-to-end clock, no drives of the environment and
// no database or settings to fall back on; standard error kept.
zrun zorv(const std::string &dir, const std::string &args)
{
    zrun r;
    std::string errfile = dir + "/zorv.err";
    std::string cmd = "cd " + fx::q(dir) +
                      " && env -u ZORVDIR -u ZORVCNF -u ZORVHEAP -u ZORVDRIVES "
                      "ZORVCLOCK='1990-06-03 08:00:00' " +
                      fx::q(ZORV_CLI) + " " + args + " </dev/null >/dev/null 2>" + fx::q(errfile);
    r.status = fx::run(cmd);
    r.err = support::readfile(errfile);
    return r;
}

// A 360K image dir/file labelled label (none when empty) with n files in
// the root and one in \SUB\DEEP.
std::string disk(const std::string &dir, const std::string &file, const std::string &label, int n)
{
    std::string img = fx::mkimage(dir, file, "360K");
    EXPECT_FALSE(img.empty());
    if (!label.empty()) {
        EXPECT_TRUE(fx::label(img, label));
    }
    EXPECT_TRUE(fx::mkdir(img, "SUB") && fx::mkdir(img, "SUB/DEEP"));
    for (int f = 0; f < n; f++)
        EXPECT_TRUE(fx::put(img, "F" + std::to_string(f) + ".TXT", std::string(size_t(f), 'x')));
    EXPECT_TRUE(fx::put(img, "SUB/DEEP/BIG.DAT", std::string(size_t(3000 * n), 'y')));
    return img;
}

// The disks as given: raw, ImageDisk (dsktrans) and gzip.
struct mixed {
    std::vector<std::string> images;
};
mixed mixedset(const std::string &dir)
{
    mixed m;
    m.images.push_back(disk(dir, "one.img", "DISK1", 2));
    std::string two = disk(dir, "two-raw.img", "DISK2", 4);
    m.images.push_back(fx::convert(two, dir, "two.imd", "imd"));
    std::string three = disk(dir, "three.img", "DISK3", 6);
    m.images.push_back(fx::convert(three, dir, "three.img.gz", "gz"));
    for (const std::string &i : m.images)
        EXPECT_FALSE(i.empty());
    return m;
}

// A in the menu program, one disk after another from drive A's changer of
// the images, then W: the saved database.
std::string menuadd(const std::string &dir, const std::vector<std::string> &images)
{
    std::string map = "A=";
    for (size_t i = 0; i < images.size(); i++)
        map += (i ? "," : "") + images[i];
    tmuxrun t;
    EXPECT_TRUE(e2e_start(t, dir, {{"ZORVDRIVES", map}, {"ZORVPRN", dir + "/printer.txt"}}))
        << tmux_screen(t);
    EXPECT_TRUE(tmux_adddisk(t)) << tmux_screen(t);
    for (size_t n = 2; n <= images.size(); n++) {
        std::string vol = "Volume name: DISK" + std::to_string(n);
        tmux_keys(t, {"F12", "Space"});
        EXPECT_TRUE(tmux_waitfor(t, vol)) << tmux_screen(t);
        EXPECT_TRUE(tmux_waitafter(t, vol, "any other key if done:")) << tmux_screen(t);
    }
    tmux_keys(t, {"x"});
    EXPECT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    tmux_keys(t, {"w", "Enter"});
    EXPECT_TRUE(tmux_waitfor(t, "Ready")) << tmux_screen(t);
    e2e_quit(t);
    return support::readfile(dir + "/ZORVELIN.DIR");
}

std::string words(const std::vector<std::string> &paths)
{
    std::string s;
    for (const std::string &p : paths)
        s += " " + fx::q(p);
    return s;
}

// The database file's catalogue, read in this process.
catfix::snapshot readback(const std::string &path)
{
    catfix::fresh(2000, 200, 50);
    EXPECT_EQ(dbfix::read(support::readfile(path)), 0);
    return catfix::take();
}

} // namespace

TEST(zorv_add, mixed_images_give_the_database_A_builds_and_an_unreadable_one_is_passed_over)
{
    std::string dir = scratchdir("cli-add-mixed");
    std::string menu = dir + "/menu", cli = dir + "/cli";
    ASSERT_EQ(fx::run("mkdir -p " + fx::q(menu) + " " + fx::q(cli)), 0);
    mixed m = mixedset(dir);
    ASSERT_TRUE(e2e_settings(menu));
    std::string want = menuadd(menu, m.images);
    ASSERT_GT(want.size(), 100u);

    std::string bad = dir + "/bad.img";
    support::writefile(bad, "not a disk at all\n");
    std::vector<std::string> sources = {m.images[0], bad, m.images[1], m.images[2]};
    zrun r =
        zorv(cli, "add -q -c " + fx::q(menu + "/ZORVELIN.CNF") + " -d NEW.DIR" + words(sources));
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(bad + ": DOS error"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("is disk properly inserted?"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("one.img"), std::string::npos) << r.err;
    EXPECT_EQ(support::readfile(cli + "/NEW.DIR"), want);
    EXPECT_FALSE(support::fileexists(cli + "/NEW.BAK")); // there was no database before
}

TEST(zorv_add, a_disk_already_in_is_skipped_or_replaced_with_its_comments)
{
    std::string dir = scratchdir("cli-add-replace");
    std::string img = disk(dir, "work.img", "WORK", 3);
    std::string db = dir + "/W.DIR";
    ASSERT_EQ(zorv(dir, "add -d W.DIR " + fx::q(img)).status, 0);

    // Comments on the disk, on F1.TXT and on \SUB\DEEP's BIG.DAT.
    catfix::snapshot s = readback(db);
    ASSERT_EQ(s.disks.size(), 1u);
    catfix::fresh(2000, 200, 50);
    ASSERT_EQ(dbfix::read(support::readfile(db)), 0);
    int commented = 0;
    for (unsigned i = 0; i < cat.nf; i++) {
        filerec &f = cat.filetab[i];
        std::string n = std::string(f.name) + "." + f.ext;
        const char *c = n == ".ID" && f.sub == 0 ? "the work disk"
                        : n == "F1.TXT"          ? "first"
                        : n == "BIG.DAT"         ? "deep"
                                                 : nullptr;
        if (c) f.comment = zstrdup(c), commented++;
    }
    ASSERT_EQ(commented, 3);
    support::writefile(db, dbfix::written());
    std::string before = support::readfile(db);

    // Changed on the disk: F0.TXT gone, NEW.TXT there.
    ASSERT_EQ(fx::run("mdel -i " + fx::q(img) + " ::F0.TXT"), 0);
    ASSERT_TRUE(fx::put(img, "NEW.TXT", "new"));

    zrun skip = zorv(dir, "add -d W.DIR " + fx::q(img));
    EXPECT_EQ(skip.status, 0) << skip.err;
    EXPECT_NE(skip.err.find("Volume WORK is already in the database, not added"), std::string::npos)
        << skip.err;
    EXPECT_EQ(support::readfile(db), before);
    EXPECT_FALSE(support::fileexists(dir + "/W.BAK")); // nothing changed, nothing written

    zrun rep = zorv(dir, "add --replace -d W.DIR " + fx::q(img));
    EXPECT_EQ(rep.status, 0) << rep.err;
    EXPECT_EQ(support::readfile(dir + "/W.BAK"), before); // W's .BAK rule
    catfix::snapshot after = readback(db);
    ASSERT_EQ(after.disks.size(), 1u);
    std::vector<std::string> got;
    for (const auto &f : after.files)
        got.push_back(f.name + "." + f.ext + "=" + (f.hascomment ? f.comment : "-"));
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{".ID=-", ".ID=-", ".ID=the work disk", "BIG.DAT=deep",
                                             "F1.TXT=first", "F2.TXT=-", "NEW.TXT=-"}));
}

TEST(zorv_add, dry_run_and_a_full_database_leave_the_file_as_it_was)
{
    std::string dir = scratchdir("cli-add-untouched");
    std::string a = disk(dir, "a.img", "ALPHA", 3), b = disk(dir, "b.img", "BETA", 3);
    std::string c = disk(dir, "c.img", "GAMMA", 3);
    ASSERT_TRUE(e2e_settings(dir, {}, {{e2e_maxfiles_word, 14}}));
    ASSERT_EQ(zorv(dir, "add -c ZORVELIN.CNF -d S.DIR " + fx::q(a)).status, 0);
    std::string one = support::readfile(dir + "/S.DIR");
    ASSERT_EQ(readback(dir + "/S.DIR").files.size(), 7u); // ID, 3 files, 2 dirs, BIG.DAT

    std::string small = disk(dir, "e.img", "EPSILON", 1);
    zrun dry = zorv(dir, "add --dry-run -c ZORVELIN.CNF -d S.DIR " + fx::q(small));
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(support::readfile(dir + "/S.DIR"), one);
    EXPECT_FALSE(support::fileexists(dir + "/S.BAK"));

    // BETA's reading meets the limit of 14 files and keeps what fitted (the
    // record that would fill the table is withdrawn); GAMMA is entered as A
    // enters a disk past the limit, with no records. ALPHA is kept whole.
    zrun full = zorv(dir, "add -c ZORVELIN.CNF -d S.DIR " + fx::q(b) + " " + fx::q(c));
    EXPECT_EQ(full.status, 2) << full.err;
    for (const char *m : {"b.img: Reached limit of 14 files",
                          "b.img: Volume BETA entered with only the files that fitted",
                          "c.img: Reached limit of 14 files",
                          "c.img: Volume GAMMA entered with only the files that fitted"})
        EXPECT_NE(full.err.find(m), std::string::npos) << m << "\n" << full.err;
    catfix::snapshot s = readback(dir + "/S.DIR");
    ASSERT_EQ(s.disks.size(), 3u);
    EXPECT_EQ(s.disks[0].name, "ALPHA      ");
    EXPECT_EQ(s.disks[0].files, 5);
    EXPECT_EQ(s.disks[1].name, "BETA       ");
    EXPECT_EQ(s.disks[2].files, 0);
    EXPECT_EQ(s.files.size(), 13u);
    EXPECT_EQ(support::readfile(dir + "/S.BAK"), one);

    // With a limit of 13 files the database is at its limit: nothing goes
    // in and nothing is written.
    std::string low = dir + "/low";
    ASSERT_EQ(fx::run("mkdir -p " + fx::q(low)), 0);
    ASSERT_TRUE(e2e_settings(low, {}, {{e2e_maxfiles_word, 13}}));
    std::string atlimit = support::readfile(dir + "/S.DIR");
    std::string d = disk(dir, "d.img", "DELTA", 1);
    zrun more = zorv(dir, "add -c low/ZORVELIN.CNF -d S.DIR " + fx::q(d) + " " + fx::q(small));
    EXPECT_EQ(more.status, 2);
    EXPECT_NE(more.err.find("d.img: Reached limit of 13 files"), std::string::npos) << more.err;
    EXPECT_NE(more.err.find("1 more source not read: the database is full"), std::string::npos)
        << more.err;
    EXPECT_EQ(support::readfile(dir + "/S.DIR"), atlimit);
    EXPECT_EQ(support::readfile(dir + "/S.BAK"), one);
}

TEST(zorv_add, an_unlabelled_disk_is_named_from_its_file_or_from_name)
{
    std::string dir = scratchdir("cli-add-unlabelled");
    std::string plain = disk(dir, "my old disk.img", "", 1);
    std::string longer = disk(dir, "utilities-1991.img", "", 1);
    std::string gz = fx::convert(disk(dir, "raw.img", "", 1), dir, "backup.img.gz", "gz");
    std::string named = disk(dir, "x.img", "", 1);
    ASSERT_FALSE(gz.empty());
    zrun r = zorv(dir, "add -d U.DIR" + words({plain, longer, gz}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(zorv(dir, "add --name 'tools 2' -d U.DIR " + fx::q(named)).status, 0);
    zrun two = zorv(dir, "add --name X -d U.DIR" + words({plain, named}));
    EXPECT_EQ(two.status, 2);
    EXPECT_NE(two.err.find("--name"), std::string::npos);
    std::vector<std::string> names;
    for (const auto &d : readback(dir + "/U.DIR").disks)
        names.push_back(d.name);
    EXPECT_EQ(names, (std::vector<std::string>{"MY OLD DISK", "UTILITIES-1", "BACKUP     ",
                                               "TOOLS 2    "}));
}

TEST(zorv_add, the_name_from_a_file_is_cut_and_upper_cased_as_typed)
{
    const std::pair<const char *, const char *> cases[] = {
        {"images/disk1.img", "DISK1"},
        {"disk1.img.gz", "DISK1"},
        {"Games.IMD", "GAMES"},
        {"/dev/sdb", "SDB"},
        {"floppies/work/", "WORK"},
        {"a-very-long-name.img", "A-VERY-LONG"},
        {"caf\xc3\xa9.img", "CAF\x90"}, // é upper-cased in code page 437
        {"noext", "NOEXT"},
    };
    for (auto [path, want] : cases)
        EXPECT_EQ(namefromsource(path), want) << path;
}

TEST(zorv_add, progress_stands_on_a_terminal_only_and_quiet_silences_it)
{
    std::string dir = scratchdir("cli-add-progress");
    std::string a = disk(dir, "a.img", "ALPHA", 2), b = disk(dir, "b.img", "BETA", 3);
    // script(1) gives the run a terminal and keeps what it wrote there.
    auto onterminal = [&](const std::string &flags, const std::string &db) {
        std::string cmd = "env -u ZORVDIR -u ZORVCNF -u ZORVDRIVES " + std::string(ZORV_CLI) +
                          " add " + flags + " -d " + db + " " + a + " " + b;
        EXPECT_EQ(fx::run("cd " + fx::q(dir) + " && script -qec " + fx::q(cmd) +
                          " typescript.txt </dev/null >/dev/null"),
                  0);
        return support::readfile(dir + "/typescript.txt");
    };
    std::string shown = onterminal("", "P1.DIR");
    EXPECT_NE(shown.find("0/2 disks, 0 files  " + a), std::string::npos) << shown;
    EXPECT_NE(shown.find("1/2 disks, 4 files  " + b), std::string::npos) << shown;
    EXPECT_EQ(onterminal("-q", "P2.DIR").find("disks,"), std::string::npos);
    // Not a terminal: messages only.
    zrun piped = zorv(dir, "add -d P3.DIR " + fx::q(a) + " " + fx::q(a));
    EXPECT_EQ(piped.err, "zorv: " + a +
                             ": Volume ALPHA is already in the database, not added "
                             "(--replace replaces it)\n");
}
