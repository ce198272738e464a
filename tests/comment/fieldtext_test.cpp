// The comment editor's field operations on their own: typing in both modes,
// word moves, removal, appending categories, trimming.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "comment/editor.h"
#include "comment/fieldtext.h"

namespace
{

// A field buffer as the editor keeps it, with eight guard bytes behind it. A test fills one with
// the start text, hands buf to one operation, then compares text() and asks guard() whether the
// write stayed inside.
struct field {
    char buf[fieldroom + 8];
    // The text is copied without a terminator; the zero fill before it supplies one. The length is
    // not checked, so s must be shorter than fieldroom.
    explicit field(const std::string &s)
    {
        memset(buf, 'X', sizeof buf); // bytes past the buffer must stay untouched
        memset(buf, 0, fieldroom);
        memcpy(buf, s.data(), s.size());
    }
    // The length stops at fieldroom, so a lost terminator shows up as a wrong text instead of a
    // read into the guard bytes.
    std::string text() const { return std::string(buf, strnlen(buf, fieldroom)); }
    // True while the bytes past fieldroom are still X and the byte at fieldmax is still zero,
    // which means that even a full field ends properly.
    bool guard() const
    {
        for (size_t i = fieldroom; i < sizeof buf; i++)
            if (buf[i] != 'X') return false;
        return buf[fieldmax] == '\0';
    }
};

} // namespace

TEST(fieldtext, typing_inserts_or_writes_over)
{
    std::string full(64, 'a');
    // The characters run from '0' to 'W' and start again at index 40, so neighbours differ and a
    // shift by one place is visible, which a row of equal letters would hide.
    for (int i = 0; i < 64; i++)
        full[static_cast<size_t>(i)] = static_cast<char>('0' + i % 40);
    // insert 0 writes over, 1 pushes the rest to the right. The result is 1 just where the cursor
    // stands at 64 and the character is refused.
    struct {
        std::string before;
        int cur, c, insert;
        std::string after;
        int curafter, result;
    } cases[] = {
        {"", 0, 'x', 0, "x", 1, 0},
        {"abc", 3, 'd', 0, "abcd", 4, 0},
        {"abc", 1, 'X', 0, "aXc", 2, 0},
        {"abc", 1, 'X', 1, "aXbc", 2, 0},
        {"abc", 0, 'X', 1, "Xabc", 1, 0},
        {"abc", 3, 'X', 1, "abcX", 4, 0},
        {std::string(63, 'a'), 63, 'b', 0, std::string(63, 'a') + "b", 64, 0},
        {std::string(64, 'a'), 64, 'b', 0, std::string(64, 'a'), 64, 1}, // the 65th character
        {std::string(64, 'a'), 64, 'b', 1, std::string(64, 'a'), 64, 1},
        {full, 0, 'X', 1, "X" + full.substr(0, 63), 1, 0}, // the last character falls off
        {full, 63, 'X', 1, full.substr(0, 63) + "X", 64, 0},
        {full, 10, 'X', 0, full.substr(0, 10) + "X" + full.substr(11), 11, 0},
        {"a", 0, '\t', 0, "\t", 1, 0}, // control characters are typed text
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.before + " at " + std::to_string(c.cur));
        field f(c.before);
        int cur = c.cur;
        // The cursor goes in by address because typechar moves it: one place on for an accepted
        // character, none for a refused one.
        EXPECT_EQ(typechar(f.buf, &cur, c.c, c.insert), c.result);
        EXPECT_EQ(f.text(), c.after);
        EXPECT_EQ(cur, c.curafter);
        EXPECT_TRUE(f.guard());
    }
}

TEST(fieldtext, word_moves)
{
    // From inside a word the left move stops at its start: 9 goes to 8, and 8 then to 4. Without a
    // word further left it goes to 0, without one further right to the end of the text.
    struct {
        const char *text;
        int from, left, right;
    } cases[] = {
        {"one two three", 13, 8, 13}, {"one two three", 8, 4, 13},
        {"one two three", 9, 8, 13},  {"one two three", 4, 0, 8},
        {"one two three", 0, 0, 4},   {"ab   cd", 5, 0, 7},
        {"ab   cd", 7, 5, 7},         {"ab   cd", 2, 0, 5},
        {"   ab", 3, 0, 5},           {"", 0, 0, 0},
        {"word  ", 6, 0, 6},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.from));
        EXPECT_EQ(wordleft(c.text, c.from), c.left);
        EXPECT_EQ(wordright(c.text, c.from), c.right);
    }
}

TEST(fieldtext, removal_and_trimming)
{
    // Position 3 in "abc" is the terminator, where nothing is removed.
    struct {
        const char *before;
        int at;
        const char *after;
    } dels[] = {{"abc", 0, "bc"}, {"abc", 2, "ab"}, {"abc", 3, "abc"}, {"", 0, ""}};
    for (auto &c : dels) {
        field f(c.before);
        delat(f.buf, c.at);
        EXPECT_EQ(f.text(), c.after) << c.before << " at " << c.at;
    }
    // Blanks at the end go, those in front or between words stay.
    struct {
        const char *before, *after;
    } trims[] = {{"note   ", "note"}, {"   ", ""}, {" a b ", " a b"}, {"", ""}};
    for (auto &c : trims) {
        field f(c.before);
        trimblanks(f.buf);
        EXPECT_EQ(f.text(), c.after) << "[" << c.before << "]";
    }
}

TEST(fieldtext, categories_appended_with_separator_while_room)
{
    struct {
        std::string before;
        const char *text;
        std::string after;
    } cases[] = {
        {"", "Business", "Business"},
        {"Games", "Business", "Games, Business"},
        {"G", "Business", "G, Business"}, // one character is a field too
        {std::string(60, 'x'), "Business", std::string(60, 'x') + ", Bu"},
        {std::string(62, 'x'), "Business", std::string(62, 'x') + ", "},
        {std::string(63, 'x'), "Business", std::string(63, 'x') + "B"},
        {std::string(64, 'x'), "Business", std::string(64, 'x')},
        {"Games", "", "Games, "},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.before.size());
        field f(c.before);
        appendcat(f.buf, c.text);
        EXPECT_EQ(f.text(), c.after);
        EXPECT_TRUE(f.guard());
    }
}

TEST(fieldtext, setfield_keeps_64_characters_of_a_long_text)
{
    field f("old text");
    setfield(f.buf, std::string(100, 'L').c_str());
    EXPECT_EQ(f.text(), std::string(64, 'L'));
    EXPECT_TRUE(f.guard());
    // A null text empties the field.
    setfield(f.buf, nullptr);
    EXPECT_EQ(f.text(), "");
}
