// The database file's layout, read back and written again, and every way a
// damaged or foreign file is refused (each with its message and an empty
// catalogue afterwards).
#include <gtest/gtest.h>

#include <string>

#include "catalog/catalog.h"
#include "catalog/database.h"
#include "config/config.h"
#include "console/screen.h"
#include "tests/catalog/dbfix.h"
#include "tests/harness/session.h"
#include "tests/index/catbuild.h"
#include "console/msgbuf.h"

namespace
{

void twodisks()
{
    catbuild::fresh();
    dbfix::build();
}

// Empties the catalogue without the console's "Freeing" message.
void quietempty()
{
    cat.nv = 0;
    freecat();
    mkroot();
}

} // namespace

TEST(database, two_disks_are_written_in_the_file_layout)
{
    twodisks();
    EXPECT_EQ(dbfix::written(), dbfix::expected());
    quietempty();
}

TEST(database, reading_gives_back_the_catalogue_and_writing_it_again_the_same_bytes)
{
    twodisks();
    catbuild::snapshot before = catbuild::take();
    quietempty();
    ASSERT_EQ(dbfix::read(dbfix::expected()), 0);
    EXPECT_EQ(catbuild::take(), before);
    EXPECT_EQ(dbfix::written(), dbfix::expected());
    quietempty();
}

TEST(database, a_version_1_file_has_no_categories)
{
    catbuild::fresh();
    ASSERT_EQ(dbfix::read(dbfix::expected("1.20")), 0);
    ASSERT_EQ(cat.nf, dbfix::files.size());
    for (unsigned i = 0; i < cat.nf; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cat.filetab[i].category, nullptr);
        const char *want = dbfix::files[i].comment;
        EXPECT_STREQ(cat.filetab[i].comment ? cat.filetab[i].comment : "(none)",
                     want ? want : "(none)");
    }
    // Written again, the file is a current one: every record gets a blank category marker.
    std::string again = dbfix::written();
    EXPECT_EQ(again.substr(0, 14), "ZORVELIN\n3.37\n");
    quietempty();
}

TEST(database, texts_lose_bit_7_and_keep_254_characters)
{
    struct {
        std::string comment;
        std::string back;
    } cases[] = {
        {std::string(254, 'x'), std::string(254, 'x')},
        {"Caf\xe9 \x82t\xe9", "Cafi \x02ti"},
        {"line\x8a feed", "line  feed"}, // 0x8A would become a line feed
        {"", ""},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.comment.size());
        catbuild::fresh();
        catbuild::disk d("\x81NAME\xfe");
        d.file("A", "B", 1, 1, c.comment.c_str());
        d.done();
        std::string name = cat.disktab[0].name;
        std::string data = dbfix::written();
        ASSERT_EQ(dbfix::read(data), 0);
        EXPECT_EQ(std::string(cat.disktab[0].name), name); // disk names are binary
        ASSERT_NE(cat.filetab[1].comment, nullptr);
        EXPECT_EQ(std::string(cat.filetab[1].comment), c.back);
        quietempty();
    }
}

// A damaged file in a headless child: the messages on the screen; readdb's
// result and the catalogue's counts come back as values.
namespace
{

// The catalogue's counts and the root entry's text, handed back.
void putcounts()
{
    result_put("nv", cat.nv);
    result_put("ns", cat.ns);
    result_put("nf", cat.nf);
    result_put("root", cat.ns ? cat.subpath[0] : "-");
}

// readdb's result and the counts as one line: "rc=1 nv=0 ns=1 nf=0 root=Root".
std::string counts(const screenshot &sh)
{
    return "rc=" + std::to_string(sh.value<int>("rc")) +
           " nv=" + std::to_string(sh.value<int>("nv")) +
           " ns=" + std::to_string(sh.value<int>("ns")) +
           " nf=" + std::to_string(sh.value<int>("nf")) + " root=" + sh.value<std::string>("root");
}

screenshot loadbad(const std::string &data, std::vector<std::string> keys = {"Enter", "Enter"})
{
    session s;
    s.keys = keys;
    return run_child(s, [&] {
        coninit();
        twodisks();
        cat.nv = 0; // no "Freeing" message in front of the ones under test
        freecat();
        result_put("rc", dbfix::read(data));
        putcounts();
    });
}

std::string cut(const std::string &marker, int past)
{
    std::string d = dbfix::expected();
    size_t at = d.find(marker);
    return d.substr(0, at + size_t(past));
}

std::string patched(size_t at, std::string with)
{
    std::string d = dbfix::expected();
    d.replace(at, with.size(), with);
    return d;
}

// Offset of file record i in the expected file.
size_t fileat(int i)
{
    std::string d = dbfix::expected();
    size_t at = d.find("\\SAVE\\OLD\n") + 10; // past the last path
    for (int k = 0; k < i; k++) {
        at += 25;
        for (int m = 0; m < 2; m++)
            at = d[at] == 'C' ? d.find('\n', at) + 1 : at + 1;
    }
    return at;
}

} // namespace

TEST(database, damaged_files_are_refused_and_leave_an_empty_catalogue)
{
    struct {
        const char *what;
        std::string data;
        std::vector<std::string> messages;
    } cases[] = {
        {"empty file", "", {"Error reading database, nv, ns, nf = -1, -1, -1."}},
        {"foreign file", "GIF89a\nxxxxxxxxxxxxxx", {"TEST.DIR is not a ZORVELIN database!"}},
        {"cut in the counts",
         cut("3.37\n", 7),
         {"Error reading database, nv, ns, nf = -1, -1, -1."}},
        {"cut in the second disk",
         cut("GAMES", 14),
         {"Error reading database, nv, ns, nf = 1, -1, -1."}},
        {"cut in the last path",
         cut("\\SAVE\\OLD", 3),
         {"Error reading database, nv, ns, nf = 1, 2, -1."}},
        {"cut in a comment",
         cut("ROGUE", 30),
         {"Error reading database, nv, ns, nf = 1, 3, 6.",
          "Last good, first bad: .ID on GAMES       and ROGUE.EXE on GAMES"}},
        {"cut after the last record's comment marker",
         dbfix::expected().substr(0, dbfix::expected().size() - 1),
         {"Error reading database, nv, ns, nf = 1, 3, 10.",
          "Last good, first bad: .ID on GAMES       and OLD. on GAMES"}},
        {"disk index past the disks",
         patched(fileat(8) + 21, std::string("\x07\x00", 2)),
         {"Error reading database, nv, ns, nf = 1, 3, 8.",
          "Last good, first bad: .ID on GAMES       and SAVE1.DAT on ?"}},
        {"subdirectory index past the table",
         patched(fileat(1) + 23, std::string("\x09\x00", 2)),
         {"Error reading database, nv, ns, nf = 1, 3, 1.",
          "Last good, first bad: .ID on WORK        and COMMAND.COM on WORK"}},
        {"a line feed in a disk name",
         patched(dbfix::expected().find("GAMES") + 6, "\n"),
         {"Error reading database, nv, ns, nf = 1, -1, -1."}},
        {"owner of a subdirectory past the disks",
         patched(dbfix::expected().find("\\UTIL") - 2, std::string("\x05\x00", 2)),
         {"Error reading database, nv, ns, nf = 1, 0, -1."}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        screenshot sh = loadbad(c.data);
        for (const std::string &m : c.messages)
            EXPECT_TRUE(sh.seen(m)) << m << "\n" << sh.all();
        EXPECT_EQ(counts(sh), "rc=1 nv=0 ns=1 nf=0 root=Root") << sh.all();
    }
}

TEST(database, counts_over_the_limits_are_refused_with_both_messages)
{
    std::string d = dbfix::expected();
    d.replace(14 + 4, 2, std::string("\x88\x13", 2)); // nf = 5000, over the 400 of the fixture
    screenshot sh = loadbad(d, {"Enter"});
    EXPECT_TRUE(sh.seen("Database too large, has 5000 files, 4 subdirectories, 2 disks"))
        << sh.all();
    EXPECT_TRUE(sh.seen("Configuration info must be changed to read this database.")) << sh.all();
    EXPECT_EQ(counts(sh), "rc=1 nv=0 ns=1 nf=0 root=Root") << sh.all();
}

TEST(database, out_of_core_while_reading_leaves_an_empty_catalogue)
{
    session s;
    s.keys = {"Enter"};
    screenshot sh = run_child(s, [&] {
        coninit();
        twodisks();
        cat.nv = 0;
        freecat();
        // Room for the first few texts only.
        heap_setbudget(heap_inuse() + 40);
        int rc = dbfix::read(dbfix::expected());
        heap_setbudget(16u << 20);
        result_put("rc", rc);
        putcounts();
    });
    EXPECT_TRUE(sh.seen("Out of core in routine getzor, quit and restart recommended")) << sh.all();
    EXPECT_EQ(counts(sh), "rc=1 nv=0 ns=1 nf=0 root=Root") << sh.all();
}

TEST(database, a_text_of_255_characters_is_not_read_back_intact)
{
    // The 255th character is dropped and the line's end is then taken as the
    // category marker, so the records after it are read out of step.
    catbuild::fresh();
    catbuild::disk d("LONG");
    d.file("A", "B", 1, 1, std::string(255, 'y').c_str());
    d.done();
    std::string data = dbfix::written();
    quietempty();
    screenshot sh = loadbad(data);
    EXPECT_TRUE(sh.seen("Error reading database, nv, ns, nf = 0, 0, 1.")) << sh.all();
    EXPECT_EQ(counts(sh), "rc=1 nv=0 ns=1 nf=0 root=Root") << sh.all();
}

TEST(database, every_allocation_failing_in_turn_leaves_a_whole_or_an_empty_catalogue)
{
    // The nth text copy fails for n = 1, 2, ... until the whole file loads; each
    // failure must leave the empty catalogue and release every text it read.
    std::vector<std::string> keys(64, "Enter");
    session s;
    s.keys = keys;
    screenshot sh = run_child(s, [] {
        coninit();
        twodisks();
        quietempty();
        size_t base = heap_inuse();
        int bad = 0, failures = 0;
        for (size_t room = 0;; room += 4) {
            heap_setbudget(base + room);
            cat.nv = 0;
            freecat();
            int rc = dbfix::read(dbfix::expected());
            heap_setbudget(16u << 20);
            if (rc == 0) break;
            failures++;
            bad += cat.nv != 0 || cat.nf != 0 || cat.ns != 1;
            cat.nv = 0;
            freecat();
            mkroot();
            bad += heap_inuse() != base;
        }
        result_put("failures", failures);
        result_put("bad", bad);
        result_put("nf", cat.nf);
    });
    EXPECT_EQ(sh.value<int>("bad"), 0) << sh.all();
    EXPECT_EQ(sh.value<int>("nf"), 11) << sh.all();
    EXPECT_GT(sh.value<int>("failures"), 0) << sh.all();
}
