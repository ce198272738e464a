// The carry-over of a replacement's comments and categories: a table of old
// and new records with archive members and duplicate names in different
// directories, through the table of old records and through the way taken
// without room for it, and both ways compared on a large mixed disk.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "index/diskadd.h"
#include "platform/sys/heap.h"
#include "tests/support/catalogue.h"

namespace
{

constexpr uint16_t m0 = 0 | arcmember; // member of an archive of disk 0
constexpr uint16_t m1 = 1 | arcmember; // member of an archive of disk 1

// Subdirectory entries: 1 and 2 are \UTIL of the old and the new disk, 3 is
// \DOC of the new disk only, 4 is \UTIL\OLD of the old disk only.
const std::vector<catfix::sub> subs = {
    {0, "\\UTIL"}, {1, "\\UTIL"}, {1, "\\DOC"}, {0, "\\UTIL\\OLD"}};

// Old disk 0 (records 0..16) with one record of disk 2 among them.
const std::vector<catfix::file> oldrecs = {
    {"", "ID", 0, 0, 0, 0, 0, "old disk", nullptr},                     // 0
    {"README", "TXT", 10, 0x1021, 0, 0, 0, "root readme", "Docs"},      // 1
    {"README", "TXT", 11, 0x1021, 0, 0, 1, "util readme", nullptr},     // 2
    {"PACK", "ARC", 300, 0x1021, 0, 0, 1, "pack", nullptr},             // 3
    {"README", "TXT", 12, 0x1021, 0, m0, 3, "readme in pack", nullptr}, // 4
    {"OTHER", "ARC", 300, 0x1021, 0, 0, 1, nullptr, nullptr},           // 5
    {"NOTE", "TXT", 50, 0x1021, 0, m0, 5, "note in other", "Notes"},    // 6
    {"LOOSE", "DOC", 70, 0x1100, 0, 0, 1, "loose", nullptr},            // 7
    {"DUP", "TXT", 5, 0x1021, 0, 0, 0, "first dup", nullptr},           // 8
    {"KEEP", "TXT", 5, 0x1021, 0, 2, 0, "other disk", "Other"},         // 9
    {"DUP", "TXT", 6, 0x1021, 0, 0, 0, nullptr, "second dup"},          // 10
    {"DUP2", "TXT", 5, 0x1021, 0, 0, 0, "a", "x"},                      // 11
    {"DUP2", "TXT", 5, 0x1021, 0, 0, 0, "b", nullptr},                  // 12
    {"", "ID", 0, 0, 0, 0, 1, "the util folder", nullptr},              // 13
    {"PLAIN", "TXT", 5, 0x1021, 0, 0, 1, nullptr, nullptr},             // 14
    {"SAME", "DAT", 9, 0x1021, 0, 0, 0, "same in root", nullptr},       // 15
    {"SAME", "DAT", 9, 0x1021, 0, 0, 4, "same elsewhere", nullptr},     // 16
};
constexpr uint16_t firstnew = 17;

// The new reading of disk 0, entered as disk 1, and what each record gets.
struct want {
    catfix::file rec;
    const char *comment, *category; // nullptr: none
};
const std::vector<want> newrecs = {
    {{"", "ID", 0, 0, 0, 1, 0, nullptr, nullptr}, "old disk", nullptr},                 // 17
    {{"README", "TXT", 10, 0x1021, 0, 1, 0, nullptr, nullptr}, "root readme", "Docs"},  // 18
    {{"README", "TXT", 99, 0x1022, 0, 1, 2, nullptr, nullptr}, "util readme", nullptr}, // 19
    {{"PACK", "ARC", 310, 0x1022, 0, 1, 2, nullptr, nullptr}, "pack", nullptr},         // 20
    {{"README", "TXT", 13, 0x1022, 0, m1, 20, nullptr, nullptr}, "readme in pack", nullptr},
    {{"OTHER", "ARC", 300, 0x1021, 0, 1, 2, nullptr, nullptr}, nullptr, nullptr}, // 22
    // A member of another archive of the same name, sizes unlike the loose one.
    {{"README", "TXT", 14, 0x1021, 0, m1, 22, nullptr, nullptr}, nullptr, nullptr},
    // In PACK now, but it was a member of OTHER: no match.
    {{"NOTE", "TXT", 50, 0x1021, 0, m1, 20, nullptr, nullptr}, nullptr, nullptr},
    {{"STORE", "ARC", 80, 0x1021, 0, 1, 2, nullptr, nullptr}, nullptr, nullptr}, // 25
    // Moved into an archive with size and date kept; and once more, changed.
    {{"LOOSE", "DOC", 70, 0x1100, 0, m1, 25, nullptr, nullptr}, "loose", nullptr},
    {{"LOOSE", "DOC", 71, 0x1100, 0, m1, 22, nullptr, nullptr}, nullptr, nullptr},
    // Moved out of its archive, size and date kept; the same with the date changed.
    {{"NOTE", "TXT", 50, 0x1021, 0, 1, 2, nullptr, nullptr}, "note in other", "Notes"},
    {{"NOTE", "TXT", 50, 0x1022, 0, 1, 0, nullptr, nullptr}, nullptr, nullptr},
    // Every matching new record receives the texts; of several old ones the
    // last with a comment and the last with a category give them.
    {{"DUP", "TXT", 7, 0x1021, 0, 1, 0, nullptr, nullptr}, "first dup", "second dup"},
    {{"DUP", "TXT", 8, 0x1021, 0, 1, 0, nullptr, nullptr}, "first dup", "second dup"},
    {{"DUP2", "TXT", 5, 0x1021, 0, 1, 0, nullptr, nullptr}, "b", "x"},
    {{"", "ID", 0, 0, 0, 1, 2, nullptr, nullptr}, "the util folder", nullptr},
    {{"", "ID", 0, 0, 0, 1, 3, nullptr, nullptr}, nullptr, nullptr},
    {{"README", "TXT", 10, 0x1021, 0, 1, 3, nullptr, nullptr}, nullptr, nullptr},
    {{"KEEP", "TXT", 5, 0x1021, 0, 1, 0, nullptr, nullptr}, nullptr, nullptr},
    {{"PLAIN", "TXT", 5, 0x1021, 0, 1, 2, nullptr, nullptr}, nullptr, nullptr},
    // Same name in the root and in \UTIL\OLD: only the root's, none in \UTIL.
    {{"SAME", "DAT", 9, 0x1021, 0, 1, 0, nullptr, nullptr}, "same in root", nullptr},
    {{"SAME", "DAT", 9, 0x1021, 0, 1, 2, nullptr, nullptr}, nullptr, nullptr},
    // Into an archive and out of one in the same folder with the size kept
    // but another date: no match.
    {{"LOOSE", "DOC", 70, 0x1101, 0, m1, 25, nullptr, nullptr}, nullptr, nullptr},
    {{"NOTE", "TXT", 50, 0x1022, 0, 1, 2, nullptr, nullptr}, nullptr, nullptr},
};

void buildtable()
{
    catfix::fresh();
    std::vector<catfix::file> files = oldrecs;
    for (auto &w : newrecs)
        files.push_back(w.rec);
    catfix::build(
        {{"OLD", 0, 0, 0, 0, 0, 'N'}, {"OLD", 0, 0, 0, 0, 0, 'N'}, {"ELSE", 0, 0, 0, 0, 0, 'N'}},
        subs, files);
}

std::string text(const char *p)
{
    return p ? std::string(p) : std::string("(none)");
}

void expectwanted()
{
    ASSERT_EQ(cat.nf, firstnew + newrecs.size());
    for (size_t k = 0; k < newrecs.size(); k++) {
        const filerec &f = cat.filetab[firstnew + k];
        SCOPED_TRACE("record " + std::to_string(firstnew + k) + " " + f.name + "." + f.ext);
        EXPECT_EQ(text(f.comment), text(newrecs[k].comment));
        EXPECT_EQ(text(f.category), text(newrecs[k].category));
    }
    // The old records keep their own texts.
    for (unsigned i = 0; i < firstnew; i++) {
        EXPECT_EQ(text(cat.filetab[i].comment), text(oldrecs[i].comment));
        EXPECT_EQ(text(cat.filetab[i].category), text(oldrecs[i].category));
    }
}

} // namespace

TEST(carryover_hash, matching_rules_through_the_table)
{
    buildtable();
    heap_failat(0);
    long before = heap_allocs();
    EXPECT_EQ(carryover(0, firstnew), 0);
    EXPECT_GT(heap_allocs(), before);
    EXPECT_EQ(heap_faults(), 0);
    expectwanted();
}

TEST(carryover_hash, matching_rules_without_room_for_the_table)
{
    for (long n : {1L, 2L}) { // each of the table's two allocations refused
        SCOPED_TRACE(n);
        buildtable();
        heap_failat(n);
        EXPECT_EQ(carryover(0, firstnew), 0);
        EXPECT_EQ(heap_faults(), 1);
        heap_failat(0);
        expectwanted();
    }
}

TEST(carryover_hash, the_table_is_released)
{
    buildtable();
    size_t before = heap_inuse();
    ASSERT_EQ(carryover(0, firstnew), 0);
    EXPECT_GT(heap_inuse(), before) << "the copies are charged";
    // A second run replaces each copy by one of the same size: only the
    // table would be left over.
    size_t after = heap_inuse();
    ASSERT_EQ(carryover(0, firstnew), 0);
    EXPECT_EQ(heap_inuse(), after);
    expectwanted();
}

namespace
{

// A large disk of few names in few directories and archives, old and new
// alike, some records commented: many matches of every kind.
void buildmixed(uint32_t seed, uint16_t each)
{
    catfix::fresh(16000, 60, 4);
    catfix::build({{"OLD", 0, 0, 0, 0, 0, 'N'}, {"NEW", 0, 0, 0, 0, 0, 'N'}},
                  {{0, "\\A"}, {0, "\\B"}, {1, "\\A"}, {1, "\\B"}, {1, "\\C"}}, {});
    const char *names[] = {"X", "Y", "Z", "README", "FILE_ID"};
    const char *exts[] = {"TXT", "DIZ", "ARC"};
    auto next = [&] { return seed = seed * 1103515245u + 12345u, seed >> 16; };
    std::vector<std::string> texts;
    for (unsigned d = 0; d < 2; d++) {
        uint16_t lastarc = 0;
        bool havearc = false;
        for (unsigned k = 0; k < each; k++) {
            uint32_t r = next();
            bool member = havearc && r % 3 == 0;
            std::string c = "c" + std::to_string(next() % 1000), g = "g" + std::to_string(k);
            bool hc = d == 0 && next() % 2, hg = d == 0 && next() % 3 == 0;
            uint32_t where = next() % (d == 0 ? 3 : 4); // \A, \B of disk 0; \A, \B, \C of disk 1
            uint16_t sub = static_cast<uint16_t>(d == 0 || where == 0 ? where : 2 + where);
            filerec &f = catfix::addfile({names[next() % 5], exts[next() % 3], next() % 4,
                                          static_cast<uint16_t>(0x1021 + next() % 2), 0,
                                          static_cast<uint16_t>(d | (member ? arcmember : 0)),
                                          member ? lastarc : sub, hc ? c.c_str() : nullptr,
                                          hg ? g.c_str() : nullptr});
            if (!member && strcmp(f.ext, "ARC") == 0) {
                lastarc = static_cast<uint16_t>(cat.nf - 1);
                havearc = true;
            }
        }
    }
}

} // namespace

TEST(carryover_hash, table_and_pairwise_ways_agree_on_a_large_mixed_disk)
{
    for (uint32_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        buildmixed(seed, 3000);
        heap_failat(0);
        ASSERT_EQ(carryover(0, 3000), 0);
        catfix::snapshot fast = catfix::take();
        buildmixed(seed, 3000);
        heap_failat(1);
        ASSERT_EQ(carryover(0, 3000), 0);
        ASSERT_EQ(heap_faults(), 1);
        heap_failat(0);
        catfix::snapshot slow = catfix::take();
        ASSERT_EQ(fast.files.size(), slow.files.size());
        size_t given = 0;
        for (size_t i = 3000; i < fast.files.size(); i++) {
            SCOPED_TRACE(i);
            EXPECT_EQ(fast.files[i].hascomment, slow.files[i].hascomment);
            EXPECT_EQ(fast.files[i].comment, slow.files[i].comment);
            EXPECT_EQ(fast.files[i].hascategory, slow.files[i].hascategory);
            EXPECT_EQ(fast.files[i].category, slow.files[i].category);
            given += fast.files[i].hascomment;
        }
        EXPECT_GT(given, 500u) << "the mixed disk has many matches";
    }
}
