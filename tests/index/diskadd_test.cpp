// The add-disks command run on the headless console over fixture images:
// changers, the two indexing drives, labels and the no-label menu, counts
// and the bootable flag, archives, limits, dummy entries, bad disks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/diskadd.h"
#include "tests/index/addfix.h"
#include "tests/index/mdirwant.h"
#include "catalog/catalog.h"

// Each Space answers the SPACE prompt and reads the image now in drive A, Ctrl-F4 puts the next
// image in, and x, being neither, ends the command.
TEST_F(diskadd_t, changer_indexes_one_image_after_another)
{
    // The images differ in number of files, in sizes and in label, so that a disk read twice or in
    // the wrong order cannot match. F0.TXT on the first is 1 byte (100 * 0 + 1) and F8.TXT on the
    // third is 803 (100 * 8 + 3).
    std::vector<std::string> imgs;
    for (int n = 1; n <= 3; n++) {
        std::string img = image("d" + std::to_string(n) + ".img", "DISK" + std::to_string(n));
        for (int f = 0; f < n * 3; f++)
            fx::put(img, "F" + std::to_string(f) + ".TXT", std::string(size_t(100 * f + n), 'x'));
        fx::mkdir(img, "SUB");
        fx::put(img, "SUB/INNER.DOC", std::string(size_t(5000 * n), 'y'));
        // The second image alone gets a COMMAND.COM, and in a subdirectory: it accounts for both
        // the extra file and the 'Y' expected at k == 1 below.
        if (n == 2) fx::put(img, "SUB/COMMAND.COM", "boot");
        imgs.push_back(img);
    }
    added r = runadd("A=" + imgs[0] + "," + imgs[1] + "," + imgs[2],
                     {"Space", "Ctrl-F4", "Space", "Ctrl-F4", "Space", "x"}, adddisks);
    ASSERT_EQ(r.cat.disks.size(), 3u) << r.shot.all();
    // The run hands its catalogue back as a snapshot. It has to be restored first, because made(k)
    // below is given a disk number and no snapshot.
    catbuild::restore(r.cat);
    for (unsigned k = 0; k < 3; k++) {
        SCOPED_TRACE(imgs[k]);
        const auto &d = r.cat.disks[k];
        EXPECT_EQ(d.name, pad("DISK" + std::to_string(k + 1)));
        EXPECT_EQ(mdirwant::join(mdirwant::made(k)), mdirwant::join(mdirwant::expected(imgs[k])));
        EXPECT_EQ(d.free, fx::bytesfree(imgs[k]));
        EXPECT_EQ(d.total, totalbytes(imgs[k]));
        // The disk's ID record, its F files, INNER.DOC and, on the second disk, COMMAND.COM: 5, 9
        // and 11 for k = 0, 1 and 2. The ID record of SUB is left out of this count, since SUB is
        // counted in subdirs.
        EXPECT_EQ(d.files, 1 + 3 * (k + 1) + 1 + (k == 1));
        EXPECT_EQ(d.subdirs, 1);
        // A date in the DOS packing: years since 1980 from bit 9 up, the month from bit 5, the day
        // in the low five bits. A constant can match here only while the run's clock is fixed too.
        EXPECT_EQ(d.indexed, (8 << 9) | (7 << 5) | 1);
        EXPECT_EQ(d.bootable, k == 1 ? 'Y' : 'N');
    }
    EXPECT_TRUE(r.shot.seen("Volume name: DISK3"));
    EXPECT_TRUE(
        r.shot.seen("Hit SPACE bar to read next disk from drive A, any other key if done:"));
}

// With a second drive set, the command alternates between the two after each disk. ONE comes from
// A and TWO from B; by the third prompt A must have been moved on with Ctrl-F4, or it would still
// hold ONE. The x answers the fourth prompt, which names B again.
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
    // A screen may still show earlier prompts, so rfind takes the last one; the drive letter
    // stands 26 characters on, the length of the text searched for. A screen that repeats the
    // drive already matched does not advance seen, and the test on seen comes before drives is
    // indexed.
    for (auto &f : r.shot.frames) {
        size_t at = f.rfind("read next disk from drive ");
        if (at != std::string::npos && seen < 4 && f[at + 26] == drives[seen]) seen++;
    }
    EXPECT_EQ(seen, 4);
}

TEST_F(diskadd_t, counts_and_bootable_flag)
{
    // The files figures include the disk's own ID record: three text files give 4. Archive members
    // count as files as well, so the third case has the ID record, SYSTEM.ARC, its member and
    // COMMAND.DOC, again 4.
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
             // Two levels down, to show that the bootable flag is not decided by the root
             // directory alone. DOS and DOS/BIN make the 2 subdirectories.
             fx::mkdir(img, "DOS");
             fx::mkdir(img, "DOS/BIN");
             fx::put(img, "DOS/BIN/COMMAND.COM", "shell");
         },
         0, 2, 2, 'Y'},
        {"command_com_only_inside_an_archive",
         [](const std::string &img) {
             // A COMMAND.COM that is merely an archive member must not make the disk bootable, nor
             // must a file that shares the name but not the extension.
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
        // The record table also holds one ID record per subdirectory, which the disk's files count
        // leaves out. In the second case 2 files and 2 subdirectories make 4 records.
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
    // Members get records of their own when arcinfo is on; the order and the links checked below
    // depend on it.
    l.arcinfo = 1;
    added r = runadd("A=" + img, {"Space", "x"}, adddisks, l);
    std::vector<std::string> got;
    // For a member, sub holds the index of its archive's record instead of a subdirectory.
    // PACK.ARC is record 2, after the ID record and FIRST.TXT, hence "@2". The ID record has an
    // empty name and M2 an empty extension, which leaves the bare dots in the wanted strings.
    for (auto &f : r.cat.files)
        got.push_back(f.name + "." + f.ext +
                      ((f.disk & arcmember) ? "@" + std::to_string(f.sub) : ""));
    std::vector<std::string> want = {".ID",      "FIRST.TXT", "PACK.ARC",
                                     "M1.DOC@2", "M2.@2",     "LAST.TXT"};
    EXPECT_EQ(got, want);
    ASSERT_EQ(r.cat.files.size(), 6u);
    // Size and date come from the member's own entry in the archive: "one" is 3 bytes long, and
    // 0x1122 is the date given to M2 above.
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
    // A FAT directory entry keeps the name in 8 bytes padded with blanks and the extension in the
    // next 3, with no dot. The extension therefore starts at at + 8, and replacing 3 bytes by 3
    // leaves the rest of the image in place.
    size_t at = bytes.find("DATA    ARC");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at + 8, 3, "arc");
    idxfix::writefile(img, bytes);
    limits l;
    l.arcinfo = 1;
    // The image has no label, so the menu comes up after Space: E and a typed name let the disk be
    // entered.
    added r = runadd("A=" + img, {"Space", "E", "LOWER", "Enter", "x"}, adddisks, l);
    // The ID record and DATA. Had the file been opened as an archive, INNER.TXT would be a third
    // record, as arcinfo is on.
    ASSERT_EQ(r.cat.files.size(), 2u) << r.shot.all();
    EXPECT_EQ(r.cat.files[1].name, "DATA");
    EXPECT_EQ(r.cat.files[1].ext, "arc");
}

TEST_F(diskadd_t, unlabelled_disk_menu)
{
    // Names are typed in lower case and stored in upper case, padded with blanks to 11 characters.
    // E must leave the image without a label while L writes one, so the label is read back from
    // the image as well as from the catalogue.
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
            // The disk's ID record and README.TXT.
            EXPECT_EQ(r.cat.files.size(), 2u);
        } else {
            EXPECT_TRUE(r.cat.disks.empty());
            EXPECT_TRUE(r.cat.files.empty());
        }
        EXPECT_EQ(fx::mlabel_show(img), c.label);
        // The prompts are counted in the text of all() and in each captured screen, and the larger
        // figure is taken, so that a prompt missing from one of the two views is still counted.
        // Within the frames it is the most prompts standing on one screen, not a sum, which would
        // count the same prompt again at each key read.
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

TEST_F(diskadd_t, limits_stop_the_scan_and_the_disk_is_still_entered)
{
    std::string img = image("big.img", "BIG");
    for (int f = 0; f < 20; f++)
        fx::put(img, "F" + std::to_string(f) + ".TXT", "x");
    for (int d = 0; d < 4; d++)
        fx::mkdir(img, "D" + std::to_string(d));
    // A limit of n leaves room for n - 1 entries. With 10 files, the ID record and eight files
    // make 9; D0 is still entered in the subdirectory table beside entry 0, the root, before its
    // own ID record is refused. With 3 subdirectories, the root and D0 fill the table, and the
    // records are the disk's ID, 20 files and D0's ID.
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
        // The k keys answer the pauses at the limit messages. Spare ones do no harm: at the SPACE
        // prompt a k ends the command just as x does.
        added r = runadd("A=" + img, {"Space", "k", "k", "k", "k", "x"}, adddisks, c.l);
        EXPECT_TRUE(r.shot.seen(c.message)) << r.shot.all();
        ASSERT_EQ(r.cat.disks.size(), 1u);
        EXPECT_EQ(r.cat.files.size(), c.records);
        EXPECT_EQ(r.cat.subdirs.size(), c.subdirs);
        EXPECT_LT(r.cat.files.size(), c.l.files);
        EXPECT_LT(r.cat.subdirs.size(), c.l.subdirs);
    }
}

// The disk's counts and bootable flag cover the records the table took,
// not the ones withdrawn at its limit.
TEST_F(diskadd_t, counts_and_bootable_flag_at_the_file_limit)
{
    struct {
        const char *name;
        std::vector<std::string> files, dirs; // made in this order
        uint16_t limit;                       // room for limit - 1 records
        uint16_t files_counted, subdirs;
        char bootable;
    } cases[] = {
        // The disk's ID record, A and B fit; COMMAND.COM meets the limit.
        {"command_com_withdrawn", {"A.TXT", "B.TXT", "COMMAND.COM"}, {}, 4, 3, 0, 'N'},
        {"command_com_kept_the_next_withdrawn",
         {"COMMAND.COM", "B.TXT", "C.TXT"},
         {},
         4,
         3,
         0,
         'Y'},
        // D0's ID record meets the limit: D0 still counts as a subdirectory.
        {"subdirectory_id_withdrawn", {"A.TXT", "D0/X.TXT"}, {"D0"}, 3, 2, 1, 'N'},
        {"subdirectory_id_kept_its_file_withdrawn", {"A.TXT", "D0/X.TXT"}, {"D0"}, 4, 2, 1, 'N'},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string img = image(std::string(c.name) + ".img", "LIMIT");
        // Folders come first because D0/X.TXT needs D0 to exist. A.TXT is recorded before D0's ID
        // record all the same, since a directory's files are taken before its subdirectories are
        // walked.
        for (auto &d : c.dirs)
            fx::mkdir(img, d);
        for (auto &f : c.files)
            fx::put(img, f, "x");
        limits l;
        l.files = c.limit;
        added r = runadd("A=" + img, {"Space", "k", "k", "k", "x"}, adddisks, l);
        ASSERT_EQ(r.cat.disks.size(), 1u) << r.shot.all();
        EXPECT_TRUE(r.shot.seen("Reached limit of " + std::to_string(c.limit) + " files"));
        // The records and the disk's count differ when a subdirectory's ID record got in. In the
        // last case the ID record, A.TXT and D0's ID record fill the 3 places, yet files is 2.
        EXPECT_EQ(r.cat.files.size(), size_t(c.limit - 1));
        EXPECT_EQ(r.cat.disks[0].files, c.files_counted);
        EXPECT_EQ(r.cat.disks[0].subdirs, c.subdirs);
        EXPECT_EQ(r.cat.disks[0].bootable, c.bootable);
    }
}

TEST_F(diskadd_t, full_disk_table_refuses_even_the_listing)
{
    std::string a = image("a.img", "A1"), b = image("b.img", "B1");
    limits l;
    // Unlike the file and subdirectory limits, this one is the number of disks that fit: with 1,
    // the first disk is entered and the next is refused.
    l.disks = 1;
    added r = runadd(
        "A=" + a + "," + b, {"Space", "k", "Ctrl-F4", "k", "k"},
        [] {
            // The first call fills the table and the second asks for the listing; both run in one
            // session so that the second meets the full table.
            diskadd(0, 0);
            diskadd(0, 1);
        },
        l);
    EXPECT_EQ(r.cat.disks.size(), 1u);
    int n = 0;
    for (auto &f : r.shot.frames)
        n += f.find("Reached limit of 1 disks") != std::string::npos;
    EXPECT_GE(n, 2) << r.shot.all();
    // A listing starts with the label line, so its absence shows that the refusal came before the
    // disk was listed.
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
    // The directory is never read, so the COMMAND.COM on the image stays unnoticed and the flag is
    // '?', neither 'Y' nor 'N'. The one file counted is the disk's ID record, and the one
    // subdirectory entry is the root.
    EXPECT_EQ(r.cat.disks[0].bootable, '?');
    ASSERT_EQ(r.cat.files.size(), 1u);
    EXPECT_EQ(r.cat.files[0].ext, "ID");
    EXPECT_EQ(r.cat.subdirs.size(), 1u);
}

TEST_F(diskadd_t, unreadable_disk_is_refused_and_nothing_stored_is_lost)
{
    std::string junk = dir + "/junk.img";
    // As many bytes as a 360K disk holds, all alike, so there is no boot sector or FAT to make
    // sense of.
    idxfix::writefile(junk, std::string(368640, '\xE5'));
    limits l;
    // A disk with a commented file is catalogued beforehand, to show that backing out of the
    // failed one leaves its name, records and comment alone.
    l.prepare = [] { catbuild::disk("KEPT").file("A", "TXT", 1, 0x1021, "note").done(); };
    // Enter is no answer to the question after the error and brings up the Y or N message; n then
    // gives up.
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
    // The images are joined as one changer for drive A, "A=first,second,...". Ctrl-F4 goes before
    // each Space except the first, as the first image is already in the drive.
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
        // SOME.DAT takes up clusters on each image, so the free bytes must be below the total.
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
    // The final 1 turns arcinfo on; without it BIG.ARC would take a single record and the limit
    // would not be met.
    limits l{10, 60, 20, 1};
    added r = runadd("A=" + img, {"Space", "k", "x"}, adddisks, l);
    EXPECT_TRUE(r.shot.seen("Reached limit of 10 files")) << r.shot.all();
    // Nine places: the ID record, BIG.ARC and M0 to M6. M7 meets the limit, and the rest of the
    // directory is given up with the archive, so AFTER.TXT gets no record. The disk's count is 9
    // too, without the refused member.
    ASSERT_EQ(r.cat.files.size(), 9u);
    EXPECT_EQ(r.cat.files[1].name, "BIG");
    EXPECT_EQ(r.cat.files[8].name, "M6");
    EXPECT_EQ(findrec(r.cat, "AFTER", "TXT"), nullptr);
    ASSERT_EQ(r.cat.disks.size(), 1u);
    EXPECT_EQ(r.cat.disks[0].files, 9);
}
