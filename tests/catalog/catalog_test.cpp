// The catalogue tables: allocation with the root entry, a failed allocation
// that leaves nothing behind, and freecat's emptying and its screen line.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "catalog/catalog.h"
#include "platform/sys/heap.h"
#include "tests/console/screenfix.h"
#include "tests/index/catbuild.h"
#include "tests/index/idxfix.h"

using catbuild::disk;

namespace
{

// Starts and ends each test with no catalogue tables held, so the heap readings inside a test can
// be compared as plain differences.
class catalog : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        idxfix::setenvs("A=");
        screenfix::fresh(0);
        if (cat.filetab) catrelease();
    }
    void TearDown() override
    {
        // Puts the budget back to 16 MiB, so a limit lowered inside a test cannot starve the tests
        // that run after it.
        heap_setbudget(16u << 20);
        if (cat.filetab) catrelease();
    }
};

// Three different capacities, so that two of them exchanged would show in the checks.
constexpr uint16_t nfiles = 300, nsubs = 40, ndisks = 12;

// The bytes of each block catalloc takes, in the order it takes them; the
// last one is the root entry's text.
const size_t blocks[] = {
    nfiles * sizeof(filerec), nfiles * sizeof(uint16_t), nsubs * sizeof(char *),
    nsubs * sizeof(uint16_t), ndisks * sizeof(diskrec),  sizeof "Root",
};

} // namespace

TEST_F(catalog, allocation_makes_empty_zeroed_tables_with_the_root_entry)
{
    // Measured before the call, so that only what catalloc takes is counted.
    size_t before = heap_inuse();
    ASSERT_EQ(catalloc(nfiles, nsubs, ndisks), 0);
    size_t total = 0;
    for (size_t b : blocks)
        total += b;
    EXPECT_EQ(heap_inuse() - before, total);
    EXPECT_EQ(cat.nv, 0);
    EXPECT_EQ(cat.nf, 0);
    // An empty catalogue still counts one subdirectory, the root entry in slot 0.
    EXPECT_EQ(cat.ns, 1);
    EXPECT_STREQ(cat.subpath[0], "Root");
    EXPECT_EQ(cat.subdisk[0], 0);
    EXPECT_EQ(cat.maxfiles, nfiles);
    EXPECT_EQ(cat.maxsubdirs, nsubs);
    EXPECT_EQ(cat.maxdisks, ndisks);
    // Every slot below the capacities is there and zero-filled.
    EXPECT_EQ(cat.filetab[nfiles - 1].comment, nullptr);
    EXPECT_EQ(cat.filetab[nfiles - 1].size, 0u);
    EXPECT_EQ(cat.sellist[nfiles - 1], 0);
    EXPECT_EQ(cat.subpath[nsubs - 1], nullptr);
    EXPECT_EQ(cat.disktab[ndisks - 1].name[0], '\0');
}

TEST_F(catalog, a_failed_allocation_releases_what_it_took)
{
    // The budget runs out at each block in turn.
    for (size_t failing = 0; failing < std::size(blocks); failing++) {
        SCOPED_TRACE("block " + std::to_string(failing));
        size_t before = heap_inuse();
        size_t room = 0;
        for (size_t i = 0; i < failing; i++)
            room += blocks[i];
        // One byte too few for the block under test, while all earlier ones fit: for the last
        // block, the 5 bytes of "Root", 4 bytes remain.
        heap_setbudget(before + room + blocks[failing] - 1);
        EXPECT_EQ(catalloc(nfiles, nsubs, ndisks), 1);
        heap_setbudget(16u << 20);
        EXPECT_EQ(heap_inuse(), before);
        // The pointers must be null again as well, since the fixture takes a non-null filetab to
        // mean there are tables to release.
        EXPECT_EQ(cat.filetab, nullptr);
        EXPECT_EQ(cat.sellist, nullptr);
        EXPECT_EQ(cat.subpath, nullptr);
        EXPECT_EQ(cat.subdisk, nullptr);
        EXPECT_EQ(cat.disktab, nullptr);
    }
}

TEST_F(catalog, freecat_releases_every_text_and_ends_the_line)
{
    const std::string notice =
        "Freeing previously used space, may take a while for large database...";
    struct {
        const char *what;
        bool withdisk;
        const char *row0; // the screen line freecat leaves
    } cases[] = {
        {"empty catalogue: nothing shown", false, ""},
        {"disks in core: the notice", true, notice.c_str()},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        screenfix::fresh(0);
        catbuild::fresh();
        // Taken before the disk is added, so any comment, category or path that freecat leaves
        // behind shows up as a surplus.
        size_t tables = heap_inuse() - sizeof "Root";
        if (c.withdisk) {
            disk d("ALPHA");
            d.file("A", "TXT", 10, 0x1021, "a comment", "Work")
                .dir("\\SUB", "sub comment")
                .file("B", "TXT", 20, 0x1021, nullptr, "Games");
            d.done();
        }
        freecat();
        EXPECT_EQ(heap_inuse(), tables) << "the root entry's text goes too";
        EXPECT_EQ(cat.nv, 0);
        EXPECT_EQ(cat.nf, 0);
        // Zero and not one: the root entry is gone too, unlike after catalloc.
        EXPECT_EQ(cat.ns, 0);
        std::string row0 = screenfix::row(0);
        // On a blank row find_last_not_of gives npos, and adding 1 wraps it to 0, so the trimmed
        // text is empty.
        EXPECT_EQ(row0.substr(0, row0.find_last_not_of(' ') + 1), c.row0);
        // The cursor moves to the next row in both cases, even when no notice was shown.
        EXPECT_EQ(screenfix::currow(), 1);
        EXPECT_EQ(screenfix::curcol(), 0);
        // The tables outlive freecat, so each case releases its own.
        catrelease();
    }
}
