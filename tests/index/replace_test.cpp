// Indexing a disk whose name is already catalogued: the question, the
// replacement, and the comments and categories carried over to the new
// reading by the matching rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/diskadd.h"
#include "tests/index/addfix.h"
#include "tests/index/mdirwant.h"
#include "catalog/catalog.h"

// Both answers leave one disk, so the record count tells them apart. B.TXT is added between the
// two readings: 2 records are the old ID record and A.TXT, while 3 mean the second reading with
// B.TXT took over.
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
        // Both cases share one image. If B.TXT stayed, the next case's first reading would already
        // give 3 records and the count would prove nothing about the replacement.
        fx::run("MTOOLS_SKIP_CHECK=1 mdel -i " + fx::q(img) + " ::B.TXT");
    }
}

// Comments are set straight on the records of the first reading, the disk is then changed, and the
// second reading shows which of them survive. A file still at its path keeps its comment even when
// rewritten; one moved into an archive keeps it only if unchanged.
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
    // Archive members need records of their own here, because MEM.TXT and both moved files are
    // looked up as members.
    l.arcinfo = 1;
    added r = runadd(
        "A=" + img, {"Space", "x", "Space", "Enter", "x"},
        [&] {
            diskadd(0, 0);
            // Sets the comment on each record that matches by name, extension and kind. An empty
            // name fits the ID record of any directory, hence the early return once the root's is
            // done.
            auto note = [](const char *name, const char *ext, bool member, const char *comment,
                           const char *category = nullptr) {
                for (unsigned i = 0; i < cat.nf; i++) {
                    filerec &f = cat.filetab[i];
                    // The disk field holds the arcmember flag beside the disk number, so the flag
                    // is masked out and compared as a truth value.
                    if (strcmp(f.name, name) == 0 && strcmp(f.ext, ext) == 0 &&
                        ((f.disk & arcmember) != 0) == member) {
                        f.comment = zstrdup(comment);
                        f.category = category ? zstrdup(category) : nullptr;
                        if (*name == 0 && f.sub == 0) return; // only the disk's own ID record
                    }
                }
            };
            note("", "ID", false, "whole disk");
            // SUB's ID record also has an empty name, and only its nonzero sub tells it from the
            // disk's own.
            for (unsigned i = 1; i < cat.nf; i++)
                if (*cat.filetab[i].name == 0 && cat.filetab[i].sub != 0)
                    cat.filetab[i].comment = zstrdup("the SUB folder");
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
            // The stamps must be read before the second diskadd replaces these records. They let
            // the archived MOVED.DOC match its old record in date, time and size (10 bytes),
            // whereas MOVED2.DOC grows from 11 to 19 bytes.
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
        // The flag is checked apart from the text, since a missing comment and an empty one both
        // compare equal to "".
        EXPECT_EQ(f->hascomment, w.comment != nullptr);
        EXPECT_EQ(f->comment, w.comment ? w.comment : "");
        EXPECT_EQ(f->hascategory, w.category != nullptr);
        EXPECT_EQ(f->category, w.category ? w.category : "");
    }
    // The subdirectory's ID record found its twin by the path.
    int subids = 0;
    for (auto &f : r.cat.files)
        if (f.name.empty() && f.sub != 0) {
            subids++;
            EXPECT_EQ(f.comment, "the SUB folder");
        }
    EXPECT_EQ(subids, 1);
    EXPECT_EQ(findrec(r.cat, "GONE", "TXT"), nullptr);
    // With the member flag masked off, every record must belong to disk 0, the only one left.
    for (auto &f : r.cat.files)
        EXPECT_EQ(f.disk & ~arcmember, 0);
}

// Enter accepts the replacement, so memory runs out after the question, while the old disk's data
// is being carried over.
TEST_F(diskadd_t, carry_over_without_memory_keeps_both_disks_and_marks_the_change)
{
    std::string img = image("oom.img", "OOM");
    fx::put(img, "A.TXT", "a");
    added r = runadd("A=" + img, {"Space", "x", "Space", "Enter", "k", "k", "k", "k", "k"}, [&] {
        diskadd(0, 0);
        // A copy of this comment needs over 3000 bytes, more than the 2000 the heap budget below
        // leaves free.
        cat.filetab[1].comment = zstrdup(std::string(3000, 'c').c_str());
        // Cleared after the first reading, so that "=dirty" can only come from the second one.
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
