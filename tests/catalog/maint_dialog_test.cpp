// The R, N and ^N dialogues on the headless console over a catalogue of
// three disks: names read from a disk or typed, refusals and messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/remove.h"
#include "catalog/maint.h"
#include "tests/fixtures/images.h"
#include "tests/index/addrun.h"
#include "catalog/catalog.h"

using catbuild::disk;

namespace
{

void threedisks()
{
    // Gamma is stored in mixed case, which lets the tests tell a typed name that was upper-cased
    // from one kept as typed.
    disk("ALPHA").file("A", "TXT", 10, 0x1021, "alpha").done();
    disk("BETA").file("B", "TXT").done();
    disk("Gamma").file("G", "TXT").done();
    cat.dirty = 0;
}

// Names come back in table order with their blank padding, so an expected list must spell out
// eleven columns: ALPHA carries six trailing blanks.
std::vector<std::string> volumes(const catbuild::snapshot &s)
{
    std::vector<std::string> v;
    for (auto &d : s.disks)
        v.push_back(d.name);
    return v;
}

limits three()
{
    limits l;
    l.prepare = threedisks;
    return l;
}

} // namespace

TEST(maintdialog, remove_by_typed_name_until_enter)
{
    // E folds the typed name to upper case before the lookup: beta finds BETA, and nosuch is
    // reported as NOSUCH. Ctrl-E keeps it as typed, so Gamma is found but alpha misses ALPHA.
    // After a removal or a miss the prompt comes back, which is why the first two scripts need one
    // more Enter.
    struct {
        const char *name;
        std::vector<std::string> keys;
        std::vector<std::string> left;
        std::vector<std::string> seen;
    } cases[] = {
        {"upper_cased_e",
         {"E", "beta", "Enter", "E", "nosuch", "Enter", "Enter"},
         {"ALPHA      ", "Gamma      "},
         {"Volume BETA        deleted", "Volume NOSUCH      not found in database"}},
        {"mixed_case_ctrl_e",
         {"Ctrl-E", "Gamma", "Enter", "Ctrl-E", "alpha", "Enter", "Enter"},
         {"ALPHA      ", "BETA       "},
         {"Volume Gamma       deleted", "Volume alpha       not found in database"}},
        {"empty_name_leaves", {"E", "Enter"}, {"ALPHA      ", "BETA       ", "Gamma      "}, {}},
        {"other_key_says_what",
         {"Z", "k"},
         {"ALPHA      ", "BETA       ", "Gamma      "},
         {"What?"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        added r = runadd("A=", c.keys, removecmd, three());
        EXPECT_EQ(volumes(r.cat), c.left);
        for (auto &s : c.seen)
            EXPECT_TRUE(r.shot.seen(s)) << s << "\n" << r.shot.all();
        // The prompt is looked for in two pieces, split between "by" and "hand", and must show
        // even where nothing is removed.
        EXPECT_TRUE(r.shot.seen("Hit SPACE to read volume name from disk drive A, E to enter by"));
        EXPECT_TRUE(r.shot.seen("hand (^E mixed case), or ENTER to return to main menu:"));
    }
}

TEST(maintdialog, remove_by_the_label_of_the_disk_in_the_drive)
{
    std::string dir = scratchdir("maintdialog-label");
    std::string labelled = fx::mkimage(dir, "alpha.img", "360K");
    std::string bare = fx::mkimage(dir, "bare.img", "360K");
    std::string other = fx::mkimage(dir, "other.img", "360K");
    fx::label(labelled, "ALPHA");
    fx::label(other, "DELTA");
    // The drive map lists three images for A, and Ctrl-F4 changes to the next one between two
    // reads. The labels read are thus ALPHA, none and DELTA.
    added r =
        runadd("A=" + labelled + "," + bare + "," + other,
               {"Space", "Ctrl-F4", "Space", "Ctrl-F4", "Space", "Enter"}, removecmd, three());
    EXPECT_EQ(volumes(r.cat), (std::vector<std::string>{"BETA       ", "Gamma      "}));
    EXPECT_TRUE(r.shot.seen("Volume ALPHA       deleted")) << r.shot.all();
    EXPECT_TRUE(r.shot.seen("No volume name found"));
    EXPECT_TRUE(r.shot.seen("Volume DELTA       not found in database"));
    // The removed disk's records went with it.
    ASSERT_EQ(r.cat.files.size(), 4u);
    // BETA and Gamma keep two records each, the disk's ID record and its one file. Disk numbers
    // close up after the removal: BETA goes from 1 to 0 and Gamma from 2 to 1.
    EXPECT_EQ(r.cat.files[0].disk, 0);
    EXPECT_EQ(r.cat.files[1].name, "B");
    EXPECT_EQ(r.cat.files[3].disk, 1);
}

TEST(maintdialog, rename_dialogue)
{
    // With upcase set the answers are folded, so gamma is looked up as GAMMA and misses the stored
    // Gamma; without it Delta is stored as typed. An empty new name leaves the old one in place.
    struct {
        const char *name;
        int upcase;
        std::vector<std::string> keys;
        std::vector<std::string> after;
        const char *seen;
    } cases[] = {
        {"upper_cased",
         1,
         {"beta", "Enter", "delta", "Enter"},
         {"ALPHA      ", "DELTA      ", "Gamma      "},
         "Name changed to DELTA       in database."},
        {"mixed_case",
         0,
         {"Gamma", "Enter", "Delta", "Enter"},
         {"ALPHA      ", "BETA       ", "Delta      "},
         "Name changed to Delta       in database."},
        {"unknown_old_name",
         1,
         {"gamma", "Enter"},
         {"ALPHA      ", "BETA       ", "Gamma      "},
         "Not found in database"},
        {"new_name_taken",
         1,
         {"alpha", "Enter", "beta", "Enter"},
         {"ALPHA      ", "BETA       ", "Gamma      "},
         "That name already exists in the database"},
        {"own_name_refused",
         1,
         {"alpha", "Enter", "alpha", "Enter"},
         {"ALPHA      ", "BETA       ", "Gamma      "},
         "That name already exists in the database"},
        {"empty_new_name",
         1,
         {"alpha", "Enter", "Enter"},
         {"ALPHA      ", "BETA       ", "Gamma      "},
         "Enter new disk name:"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        // runadd takes a command without arguments, so the lambda binds the flag, as a copy that
        // does not depend on the loop variable.
        int up = c.upcase;
        added r = runadd(
            "A=", c.keys, [up] { renamecmd(up); }, three());
        EXPECT_EQ(volumes(r.cat), c.after);
        EXPECT_TRUE(r.shot.seen(c.seen)) << r.shot.all();
        EXPECT_TRUE(r.shot.seen("Enter old disk name:"));
    }
}
