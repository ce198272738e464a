// The comment editor's editing keys on the headless console: typing in
// insert and overtype mode, the cursor keys, removal, the field toggle,
// the beeps, and Alt+letter categories.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/comment/comfix.h"

using comfix::at;

namespace
{

struct shown {
    std::string comment, category;
    int row, col;
};

// No key leaves the editor, so the fields and the cursor are read from the form as the script left
// it. The first record is the disk's ID record, whose input fields start empty. A run that did not
// reach the end of its script fails here.
shown typed(const std::vector<std::string> &keys, int mode = 0)
{
    comfix::options o;
    o.mode = mode;
    o.prepare = comfix::workdisk;
    const screenshot s = comfix::run(comfix::all(keys), o).shot;
    EXPECT_TRUE(s.script_ended) << s.all();
    return {at(s, 11, 13), at(s, 12, 13), s.currow, s.curcol};
}

} // namespace

TEST(commentkeys, typing_and_moving_in_the_field)
{
    // Column 13 is the first of the field, so col is 13 plus the cursor's offset: hello ends at
    // 18. In insert_in_the_middle eight characters go in before the d of hed, at offset 2, giving
    // "hello world" and 13 + 2 + 8 = 23. Typing overwrites until Ins is pressed.
    struct {
        const char *name;
        std::vector<std::string> keys;
        std::string comment;
        int col;
    } cases[] = {
        {"plain", {"hello"}, "hello", 18},
        {"overtype_at_home", {"hello", "Home", "J"}, "Jello", 14},
        {"insert_at_home", {"hello", "Home", "Ins", "J"}, "Jhello", 14},
        {"insert_twice_toggles_back", {"hello", "Home", "Ins", "Ins", "J"}, "Jello", 14},
        {"insert_in_the_middle", {"hed", "Left", "Ins", "llo worl"}, "hello world", 23},
        {"del_under_cursor", {"hello", "Left", "Left", "Del"}, "helo", 16},
        {"del_at_end_does_nothing", {"hello", "Del"}, "hello", 18},
        {"backspace", {"hello", "Bksp", "Bksp"}, "hel", 16},
        {"backspace_at_home_does_nothing", {"hello", "Home", "Bksp"}, "hello", 13},
        {"end_after_home", {"hello", "Home", "End", "!"}, "hello!", 19},
        {"right_stops_at_the_end", {"abc", "Right", "Right", "d"}, "abcd", 17},
        {"left_stops_at_home", {"ab", "Left", "Left", "Left", "X"}, "Xb", 14},
        {"right_after_home", {"abc", "Home", "Right", "X"}, "aXc", 15},
        {"ctrl_left_to_word_starts",
         {"one two three", "Ctrl-Left", "Ctrl-Left"},
         "one two three",
         17},
        {"ctrl_left_over_blanks", {"ab   cd", "Ctrl-Left", "Ctrl-Left", "X"}, "Xb   cd", 14},
        {"ctrl_right_to_next_word",
         {"one two three", "Home", "Ctrl-Right", "X"},
         "one Xwo three",
         18},
        {"ctrl_right_never_past_end",
         {"one two", "Home", "Ctrl-Right", "Ctrl-Right", "Ctrl-Right"},
         "one two",
         20},
        {"ctrl_end_clears_to_the_end",
         {"one two three", "Home", "Right", "Right", "Ctrl-End"},
         "on",
         15},
        {"ctrl_end_then_typing", {"one two", "Ctrl-Left", "Ctrl-End", "2"}, "one 2", 18},
        {"control_characters_are_text",
         {"a", "Ctrl-A", "b"},
         "a\x01"
         "b",
         16},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        shown s = typed(c.keys);
        EXPECT_EQ(s.comment, c.comment);
        EXPECT_EQ(s.row, 11);
        EXPECT_EQ(s.col, c.col);
    }
}

TEST(commentkeys, the_same_in_the_direct_modes)
{
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        // Ctrl-Left stops on world at offset 6, "big " goes in before it, and Home with Del
        // removes the h.
        shown s = typed({"hello world", "Ctrl-Left", "Ins", "big ", "Home", "Del"}, mode);
        EXPECT_EQ(s.comment, "ello big world");
        EXPECT_EQ(s.col, 13);
        s = typed({"a", "Tab", "b"}, mode);
        EXPECT_EQ(s.comment, "a\tb"); // the cell shows the character itself
    }
    shown s = typed({"a", "Tab", "b"}, 0);
    EXPECT_EQ(s.comment, "a b"); // through the DOS console a tab shows as one blank
    // The tab still counts as one character: 13 + 3 = 16.
    EXPECT_EQ(s.col, 16);
}

TEST(commentkeys, enter_toggles_between_comment_and_category)
{
    shown s = typed({"abc", "Enter", "xy"});
    EXPECT_EQ(s.comment, "abc");
    EXPECT_EQ(s.category, "xy");
    EXPECT_EQ(s.row, 12);
    EXPECT_EQ(s.col, 15);
    s = typed({"abc", "Enter", "xy", "Enter"});
    EXPECT_EQ(s.row, 11);
    EXPECT_EQ(s.col, 16); // the end of the comment
    // Home moves the cursor in the comment alone; Enter puts it at the end of the category, so z
    // follows xy.
    s = typed({"abc", "Enter", "xy", "Enter", "Home", "Enter", "z"});
    EXPECT_EQ(s.category, "xyz");
}

TEST(commentkeys, insert_indicator)
{
    comfix::options o;
    o.prepare = comfix::workdisk;
    const screenshot s = comfix::run(comfix::all({"Ins"}), o).shot;
    EXPECT_EQ(at(s, 24, 67), " INSERT  ON");
    EXPECT_EQ(s.attr[24][67], 0x70);
    EXPECT_EQ(s.currow, 11); // back in the field
    EXPECT_EQ(s.curcol, 13);
}

TEST(commentkeys, bells_for_the_65th_character_and_keys_without_meaning)
{
    std::string full(64, 'a');
    // A mark tells of a bell since the read before, so the bell a key causes shows at the next
    // read, and the read that finds the script empty adds a last mark. For ab, Esc, c there are
    // three dots, the bell of Esc at the read of c, then a dot. In the first case the full field
    // refuses b and c, which gives 65 dots and two bells.
    struct {
        const char *name;
        std::vector<std::string> keys;
        std::string comment;
        std::string bells; // of the key reads after the two selection answers
    } cases[] = {
        {"the_65th_character", {full, "b", "c"}, full, std::string(64, '.') + ".!!"},
        {"typing_at_the_end_of_a_full_field_after_insert",
         {full, "Home", "Ins", "X", "End", "y"},
         "X" + full.substr(1),
         std::string(69, '.') + "!"},
        {"esc", {"ab", "Esc", "c"}, "abc", "...!."},
        {"ctrl_enter", {"ab", "Ctrl-Enter", "c"}, "abc", "...!."},
        {"extended_keys", {"ab", "Up", "PgDn", "F11", "Alt-1", "c"}, "abc", "...!!!!."},
        {"ordinary_keys", {"ab", "c"}, "abc", "...."},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        comfix::options o;
        o.prepare = comfix::workdisk;
        o.bells = true;
        comfix::result r = comfix::run(comfix::all(c.keys), o);
        EXPECT_EQ(at(r.shot, 11, 13), c.comment);
        // The first two marks belong to the Enter keys that comfix::all puts in front.
        std::string after = r.bells.size() > 2 ? r.bells.substr(2) : "";
        EXPECT_EQ(after, c.bells);
    }
}

TEST(commentkeys, insert_into_a_full_field_drops_the_last_character)
{
    std::string full;
    for (int i = 0; i < 64; i++)
        full += static_cast<char>('0' + i % 10);
    // Neighbouring digits differ, which makes the shift visible: the field ends in 3 before the
    // insertion and in 2 after it.
    shown s = typed({full, "Home", "Ins", "X"});
    EXPECT_EQ(s.comment, "X" + full.substr(0, 63));
    EXPECT_EQ(s.col, 14);
}

TEST(commentkeys, alt_letters_append_predefined_categories)
{
    std::string x62(62, 'x'), x63(63, 'x');
    // A comma and a blank go in first if the field has text and both characters fit. After 62
    // characters they fill the field to 64 and leave no room for Business; after 63 they do not
    // fit and are left out, so the one free place takes the B. Alt-A has an empty category here
    // and adds just the separator.
    struct {
        const char *name;
        std::vector<std::string> keys;
        std::string category;
    } cases[] = {
        {"empty_field", {"Alt-B"}, "Business"},
        {"second_one_after_a_separator", {"Alt-B", "Alt-G"}, "Business, Games"},
        {"after_typed_text", {"Enter", "Misc", "Alt-U"}, "Misc, Utilities"},
        {"from_the_comment_field", {"note", "Alt-W"}, "Word Processing"},
        {"62_characters_get_only_the_separator", {"Enter", x62, "Alt-B"}, x62 + ", "},
        {"63_characters_get_no_separator", {"Enter", x63, "Alt-B"}, x63 + "B"},
        {"full_field_stays", {"Enter", x63 + "y", "Alt-B"}, x63 + "y"},
        {"an_empty_category_adds_the_separator", {"Alt-G", "Alt-A"}, "Games, "},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        comfix::options o;
        o.prepare = comfix::workdisk;
        const screenshot sh = comfix::run(comfix::all(c.keys), o).shot;
        std::string field = sh.row(12).size() > 13 ? sh.row(12).substr(13) : "";
        std::string want = c.category;
        while (!want.empty() && want.back() == ' ')
            want.pop_back(); // the row is read without trailing blanks
        EXPECT_EQ(field, want);
        EXPECT_EQ(sh.currow, 12);
        // The unstripped length counts here, so a trailing blank that the row cannot show is still
        // checked: "Games, " is 7 characters and puts the cursor in column 20.
        EXPECT_EQ(sh.curcol, 13 + static_cast<int>(c.category.size()));
    }
}
