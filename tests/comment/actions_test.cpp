// The comment editor's actions on the headless console: storing, the copy
// buffer, copying and deleting in both key layouts, the search direction,
// the end of the list with and without a new choice, leaving, and memory
// running out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/comment/comfix.h"

using comfix::at;

namespace
{

// The keys run over the five records of workdisk. A heap of 0 sets no budget; otherwise it is the
// number of bytes that may still be taken once the catalogue is built.
comfix::result work(const std::vector<std::string> &keys, int pfibm = 1, size_t heap = 0)
{
    comfix::options o;
    o.pfibm = pfibm;
    o.heap = heap;
    o.prepare = comfix::workdisk;
    return comfix::run(keys, o);
}

// Record 0 is the disk's ID record, so README.TXT is at 1. The catalogue is loaded only if addcom
// returned; without it at throws, so returned is best asserted first.
const catbuild::snapshot::file &readme(const comfix::result &r)
{
    return r.cat.files.at(1);
}

// The selection answers that choose the files of one spec list, unsorted.
std::vector<std::string> byname(const std::string &spec, std::vector<std::string> keys)
{
    // Option 1 asks for names, one per line: the first Enter after the spec ends its line, the
    // second is the empty line that ends the list, and the last passes the sort question.
    keys.insert(keys.begin(), {"1", "Enter", spec, "Enter", "Enter", "Enter"});
    return keys;
}

} // namespace

TEST(commentactions, add_stores_both_texts_and_fills_the_copy_buffer)
{
    // F7 skips the ID record, Enter moves to the category, F9 stores and goes on, and F10 leaves.
    comfix::result r = work(comfix::all({"F7", "note", "Enter", "Cat", "F9", "F10"}));
    ASSERT_TRUE(r.returned) << r.shot.all();
    EXPECT_EQ(readme(r).comment, "note");
    EXPECT_EQ(readme(r).category, "Cat");
    EXPECT_EQ(r.dirty, 1);
    // The next file shows the copy buffer.
    r = work(comfix::all({"F7", "note", "Enter", "Cat", "F9"}));
    // Without F10 the script runs out in the form, so the screen shows the file after README.TXT,
    // with the stored texts as copy buffer and the input fields empty again.
    EXPECT_EQ(r.shot.row(2), "Disk id: WORK        File name:   GAME.EXE");
    EXPECT_EQ(r.shot.row(5), "Copy buffer: note");
    EXPECT_EQ(r.shot.row(6), "             Cat");
    EXPECT_EQ(r.shot.row(11), "New comment:");
    EXPECT_EQ(r.shot.row(12), "   category:");
}

TEST(commentactions, empty_and_blank_fields_leave_the_texts_alone)
{
    // README.TXT starts with "old comment" and "Docs". F9 stores a field if something is left once
    // trailing blanks are cut, and the two fields are judged apart: "Games " with an empty comment
    // field changes the category alone. F7 and F10 discard the input.
    struct {
        const char *name;
        std::vector<std::string> keys;
        const char *comment, *category;
    } cases[] = {
        {"nothing_typed", {"F7", "F9", "F10"}, "old comment", "Docs"},
        {"only_blanks", {"F7", "   ", "Enter", "  ", "F9", "F10"}, "old comment", "Docs"},
        {"trailing_blanks_removed", {"F7", "new  ", "F9", "F10"}, "new", "Docs"},
        {"category_only", {"F7", "Enter", "Games ", "F9", "F10"}, "old comment", "Games"},
        {"skip_drops_what_was_typed", {"F7", "zzz", "F7", "F10"}, "old comment", "Docs"},
        {"return_drops_what_was_typed", {"F7", "zzz", "Enter", "yy", "F10"}, "old comment", "Docs"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        comfix::result r = work(comfix::all(c.keys));
        ASSERT_TRUE(r.returned) << r.shot.all();
        EXPECT_EQ(readme(r).comment, c.comment);
        EXPECT_EQ(readme(r).category, c.category);
    }
}

TEST(commentactions, copy_takes_the_files_own_text_else_the_copy_buffer)
{
    // The first F7 reaches README.TXT, which has texts of its own; storing there with F9 leads to
    // GAME.EXE, which has none, so the copy buffer supplies them. The cursor ends after the copied
    // text: "old comment" has 11 characters, and 13 + 11 = 24. F5 copies both texts and stays in
    // the comment.
    struct {
        const char *name;
        std::vector<std::string> keys;
        std::string comment, category;
        int row, col;
    } cases[] = {
        {"comment_of_the_file", {"F7", "F1"}, "old comment", "", 11, 24},
        {"category_of_the_file", {"F7", "F3"}, "", "Docs", 12, 17},
        {"both_of_the_file", {"F7", "F5"}, "old comment", "Docs", 11, 24},
        {"copy_replaces_typed_text", {"F7", "typed", "F1"}, "old comment", "", 11, 24},
        {"comment_of_the_buffer", {"F7", "buf", "Enter", "bc", "F9", "F1"}, "buf", "", 11, 16},
        {"category_of_the_buffer", {"F7", "buf", "Enter", "bc", "F9", "F3"}, "", "bc", 12, 15},
        {"both_of_the_buffer", {"F7", "buf", "Enter", "bc", "F9", "F5"}, "buf", "bc", 11, 16},
        {"empty_buffer_no_text", {"F1"}, "", "", 11, 13},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        const screenshot s = work(comfix::all(c.keys)).shot;
        EXPECT_EQ(at(s, 11, 13), c.comment);
        EXPECT_EQ(at(s, 12, 13), c.category);
        EXPECT_EQ(s.currow, c.row);
        EXPECT_EQ(s.curcol, c.col);
    }
    // A copied text is stored like a typed one.
    comfix::result r = work(comfix::all({"F7", "F1", " too", "F9", "F10"}));
    EXPECT_EQ(readme(r).comment, "old comment too");
}

TEST(commentactions, delete_keys_in_both_layouts)
{
    struct {
        const char *name;
        int pfibm;
        std::string key;
        bool comment, category; // still there afterwards
        int row;                // where "(deleted)" shows, 0 for nowhere
    } cases[] = {
        {"ibm_f2_comment", 1, "F2", false, true, 8},
        {"ibm_f4_category", 1, "F4", true, false, 9},
        {"ibm_f6_is_the_direction", 1, "F6", true, true, 0},
        {"alternate_f6_comment", 0, "F6", false, true, 8},
        {"alternate_f7_category", 0, "F7", true, false, 9},
        {"alternate_f2_copies_the_category", 0, "F2", true, true, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        // F7 skips in one layout but deletes the category in the other, so the key that reaches
        // README.TXT depends on the layout.
        std::string skip = c.pfibm ? "F7" : "F4";
        std::string leave = "F10";
        comfix::result r = work(comfix::all({skip, c.key}), c.pfibm);
        const screenshot &s = r.shot;
        if (c.row) {
            EXPECT_EQ(at(s, c.row, 13), "(deleted)");
            EXPECT_EQ(s.attr[static_cast<size_t>(c.row)][13], 0x07);
            EXPECT_EQ(s.currow, 11); // back in the comment field
            EXPECT_EQ(s.curcol, 13);
        } else {
            EXPECT_FALSE(s.contains("(deleted)"));
        }
        // The same keys run again with F10 added, as the first run ended inside the form and gave
        // back no catalogue.
        r = work(comfix::all({skip, c.key, leave}), c.pfibm);
        ASSERT_TRUE(r.returned) << r.shot.all();
        EXPECT_EQ(readme(r).hascomment, c.comment);
        EXPECT_EQ(readme(r).hascategory, c.category);
    }
    // Deleting what is not there changes nothing on the screen.
    const screenshot s = work(comfix::all({"F7", "F7", "F2"})).shot;
    // The second F7 reaches GAME.EXE, which has no comment to delete, so the row stays without
    // "(deleted)".
    EXPECT_EQ(s.row(8), "Current file:");
}

TEST(commentactions, the_alternate_layout_acts_on_its_own_keys)
{
    // F4 skips, F3 copies both, F5 adds, F10 leaves.
    comfix::result r = work(comfix::all({"F4", "F3", "!", "F5", "F10"}), 0);
    ASSERT_TRUE(r.returned);
    EXPECT_EQ(readme(r).comment, "old comment!");
    r = work(comfix::all({"F4", "F8"}), 0);
    EXPECT_EQ(at(r.shot, 24, 44), " Searching backward     INSERT OFF");
}

TEST(commentactions, search_direction_backward)
{
    // Backward from the first file ends the list; what was added there stays.
    comfix::result r = work(comfix::all({"F6", "first", "F9", "Enter"}));
    ASSERT_TRUE(r.returned) << r.shot.all();
    EXPECT_TRUE(r.shot.seen(" Searching backward "));
    EXPECT_TRUE(r.shot.contains("No more files match specification"));
    EXPECT_EQ(r.cat.files.at(0).comment, "first");
    // Five letters and the terminating byte; the editor's own buffers have been given back.
    EXPECT_EQ(r.kept, 6); // the stored text

    // Forward to GAME.EXE, then back to README.TXT.
    const screenshot s = work(comfix::all({"F7", "F7", "F6", "F7"})).shot;
    // F6 turns the direction round without moving; the F7 after it steps back from GAME.EXE.
    EXPECT_EQ(s.row(2), "Disk id: WORK        File name:   README.TXT");
    EXPECT_EQ(at(s, 24, 44), " Searching backward     INSERT OFF");
}

TEST(commentactions, end_of_a_list_chosen_by_names_asks_for_new_names)
{
    comfix::result r = work(byname("*.TXT", {"F6", "Ins", "F9", "*.EXE", "Enter", "Enter", "x"}));
    const screenshot &s = r.shot;
    // README.TXT is the sole match of *.TXT, so F9 with the direction reversed runs off the list
    // at once. The next three keys name *.EXE and end the list of names, and x is typed in the
    // form for GAME.EXE.
    EXPECT_TRUE(s.seen("No more matching files.")) << s.all();
    EXPECT_TRUE(s.seen("Enter file selection specs (one per line):"));
    EXPECT_EQ(s.row(0), "              Add comments menu");
    EXPECT_EQ(s.row(2), "Disk id: WORK        File name:   GAME.EXE");
    EXPECT_EQ(at(s, 24, 44), " Searching  forward     INSERT  ON"); // forward again, insert kept
    EXPECT_EQ(s.row(11), "New comment: x");

    // The second list ends too; an empty list of names ends the command.
    r = work(byname("*.TXT", {"F7", "*.EXE", "Enter", "Enter", "F7", "Enter", "Enter"}));
    EXPECT_TRUE(r.returned);
    EXPECT_TRUE(r.shot.seen("No more matching files."));
    EXPECT_TRUE(r.shot.contains("No more files match specification"));

    // No file matches the new names.
    r = work(byname("*.TXT", {"F7", "*.XYZ", "Enter", "Enter", "Enter", "Enter"}));
    EXPECT_TRUE(r.returned);
    EXPECT_TRUE(r.shot.seen("No files match selection criteria"));
    EXPECT_TRUE(r.shot.contains("No more files match specification"));
    EXPECT_EQ(r.kept, 0);
}

TEST(commentactions, end_of_a_list_chosen_by_several_options)
{
    // A list chosen by option 1 alone asks for new names at its end; these three selections do not
    // and finish the command.
    for (const char *options : {"1,9", "0", "3"}) {
        SCOPED_TRACE(options);
        std::vector<std::string> keys = {options, "Enter"};
        if (std::string(options) != "0") {
            // The script must answer the questions an option raises: names need an empty line to
            // end them, while the disk name of option 3 takes one line.
            if (options[0] == '1') keys.insert(keys.end(), {"*.TXT", "Enter", "Enter"});
            if (options[0] == '3') keys.insert(keys.end(), {"WORK", "Enter"});
        }
        keys.insert(keys.end(), {"Enter", "F6", "F7", "Enter"});
        comfix::result r = work(keys);
        ASSERT_TRUE(r.returned) << r.shot.all();
        EXPECT_FALSE(r.shot.seen("No more matching files."));
        EXPECT_TRUE(r.shot.contains("No more files match specification"));
        EXPECT_EQ(r.shot.row(24).substr(0, 33), "No more files match specification");
        EXPECT_EQ(r.kept, 0);
    }
}

TEST(commentactions, the_list_is_sorted_as_asked)
{
    const screenshot s = work({"Enter", "-1", "Enter"}).shot;
    // The sort answer -1 brings ZIP.COM to the front, the record that comes last in table order.
    EXPECT_EQ(s.row(2), "Disk id: WORK        File name:   ZIP.COM");
}

TEST(commentactions, nothing_chosen_leaves_before_the_form)
{
    // Here the command ends before the form is drawn, so the catalogue must stay unchanged. In the
    // run after the loop, by contrast, opening the form and leaving with F10 is enough to mark it.
    struct {
        const char *name;
        std::vector<std::string> keys;
    } cases[] = {
        {"esc_at_the_options", {"Esc"}},
        {"esc_at_the_sort", {"Enter", "Esc"}},
        {"no_file_matches", {"1", "Enter", "*.XYZ", "Enter", "Enter", "Enter"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        comfix::result r = work(c.keys);
        ASSERT_TRUE(r.returned) << r.shot.all();
        EXPECT_FALSE(r.shot.seen("Add comments menu"));
        EXPECT_EQ(r.dirty, 0);
        EXPECT_EQ(r.kept, 0);
    }
    comfix::result r = work(comfix::all({"F10"}));
    EXPECT_EQ(r.dirty, 1); // showing a file marks the catalogue changed
    EXPECT_EQ(r.kept, 0);
}

TEST(commentactions, out_of_memory)
{
    // Room for the line inputs but not for the four buffers.
    comfix::result r = work(comfix::all({"Enter"}), 1, 3 * 65 + 5);
    // A buffer takes 65 bytes, 64 characters and the terminator. Four need 260 and the budget is
    // 200, so the fourth cannot be had.
    ASSERT_TRUE(r.returned) << r.shot.all();
    EXPECT_TRUE(r.shot.seen("Out of memory in addcom")) << r.shot.all();
    EXPECT_EQ(r.dirty, 0);
    EXPECT_EQ(r.kept, 0);

    // Room for the buffers but not for a stored text: a comment stored
    // before stays, the failed one leaves the file as it was.
    r = work(comfix::all({"F7", "note", "F9", "Enter"}), 1, 4 * 65 + 3);
    // After the four buffers 3 bytes are left, and "note" needs 5. The old comment survives, so
    // the new text must be obtained before the old one is given up.
    ASSERT_TRUE(r.returned) << r.shot.all();
    EXPECT_TRUE(r.shot.seen("Out of memory in addcom"));
    EXPECT_EQ(readme(r).comment, "old comment");
    EXPECT_EQ(r.kept, 0);

    // Here 13 bytes are left after the buffers. The comment "ab" takes 3, while the category needs
    // 28, more than remains even if the 12 bytes of the old comment are returned. The comment is
    // stored first, and the failure on the category does not undo it.
    r = work(comfix::all({"F7", "ab", "Enter", "a-much-longer-category-text", "F9", "Enter"}), 1,
             4 * 65 + 3 + 10);
    ASSERT_TRUE(r.returned) << r.shot.all();
    EXPECT_TRUE(r.shot.seen("Out of memory in addcom"));
    EXPECT_EQ(readme(r).comment, "ab");
    EXPECT_EQ(readme(r).category, "Docs");
}
