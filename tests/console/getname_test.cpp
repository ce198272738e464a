// getname: the one-line editor, run on the headless console with key scripts.
#include <gtest/gtest.h>

#include "tests/console/keyfix.h"

using keyfix::named;
using keyfix::run;

namespace
{

// The expected bell log has one mark for each key read and one for the time after the last.
// "abcdefghijk" and Enter are 12 reads, so that case expects 13 marks, and a key left unread would
// shorten the log. size counts one place more than the text can hold.
struct getnamecase {
    const char *what;
    std::vector<std::string> keys;
    int size, upcase;
    const char *value; // what getname returned and the escaped flag
    const char *bells; // the bell log
};

// getname runs in the forked child of keyfix::run, where a failed EXPECT would not reach this
// process. The body therefore returns its outcome as text through named, and the comparisons are
// made here.
void check(const getnamecase &c, int mode)
{
    SCOPED_TRACE(std::string(screenfix::modename(mode)) + ": " + c.what);
    auto r = run(mode, c.keys, [&] { return named(getname(c.size, c.upcase)); });
    EXPECT_FALSE(r.shot.script_ended);
    EXPECT_EQ(r.value, c.value);
    EXPECT_EQ(r.bells, c.bells);
}

} // namespace

TEST(getname, holds_size_minus_one_characters)
{
    // A refused key rings at once, but the log notes the bell at the following read: the 12th
    // letter's bell is the 13th mark, set when Enter is read. In the third case Bksp frees one
    // place, x fills it as the 11th character, and y is refused, which gives the second '!'.
    const getnamecase cases[] = {
        {"11 characters fit in 12",
         {"abcdefghijk", "Enter"},
         12,
         0,
         "abcdefghijk esc=0",
         "............."},
        {"the 12th only beeps",
         {"abcdefghijkl", "Enter"},
         12,
         0,
         "abcdefghijk esc=0",
         "............!."},
        {"full, then backspace makes room",
         {"abcdefghijkl", "Bksp", "xy", "Enter"},
         12,
         0,
         "abcdefghijx esc=0",
         "............!..!."},
        {"size 1 holds nothing", {"a", "Enter"}, 1, 0, "(none) esc=0", ".!."},
    };
    for (auto &c : cases)
        check(c, 0);
}

TEST(getname, upcase_backspace_control_keys)
{
    // Tab, Ctrl-A and Ctrl-Enter leave the text alone, and their three bells are logged at the
    // reads of Ctrl-A, Ctrl-Enter and b. Upper-casing leaves \x81 and \xE1 as they are.
    const getnamecase cases[] = {
        {"upper-cased", {"Abc-z", "Enter"}, 20, 1, "ABC-Z esc=0", "......."},
        {"kept as typed", {"Abc-z", "Enter"}, 20, 0, "Abc-z esc=0", "......."},
        {"backspace at the start is silent", {"Bksp", "a", "Enter"}, 20, 0, "a esc=0", "...."},
        {"backspace drops the last character",
         {"ab", "Bksp", "c", "Enter"},
         20,
         0,
         "ac esc=0",
         "......"},
        {"control keys beep and are left out",
         {"a", "Tab", "Ctrl-A", "Ctrl-Enter", "b", "Enter"},
         20,
         0,
         "ab esc=0",
         "..!!!.."},
        {"characters above 127 are taken", {"\x81\xE1", "Enter"}, 20, 1, "\x81\xE1 esc=0", "...."},
    };
    for (auto &c : cases)
        check(c, 0);
}

TEST(getname, enter_at_once_or_esc)
{
    // A line without characters comes back as a null pointer, which named shows as "(none)", even
    // when text was typed and then erased. Since ESC also gives null, the escaped flag alone tells
    // the two apart.
    const getnamecase cases[] = {
        {"empty line", {"Enter"}, 20, 1, "(none) esc=0", ".."},
        {"ESC at once", {"Esc"}, 20, 1, "(none) esc=1", ".."},
        {"ESC after typing", {"abc", "Esc"}, 20, 1, "(none) esc=1", "....."},
        {"typed and erased", {"a", "Bksp", "Enter"}, 20, 1, "(none) esc=0", "...."},
    };
    for (auto &c : cases)
        check(c, 0);
    auto r = run(0, {"abc", "Esc"}, [] {
        putmsg("Name: ", 1);
        return named(getname(20, 1));
    });
    // ESC discards the text but not its echo, which stays on the prompt's row with the abort
    // message below it.
    EXPECT_EQ(r.shot.row(0), "Name: ABC");
    EXPECT_EQ(r.shot.row(1), "*** Command aborted ***");
    EXPECT_EQ(r.shot.row(2), "");
}

TEST(getname, alt_letter_inserts_the_category)
{
    // An inserted category obeys the same limit as typed text: size 10 holds 9 characters, so
    // after "ab" there is room for 7 and "Word Pr" is what fits. An extended key adds one mark to
    // the bell log, not two.
    const getnamecase cases[] = {
        {"Alt-B as stored", {"Alt-B", "Enter"}, 30, 0, "Business esc=0", "..."},
        {"Alt-B upper-cased", {"Alt-B", "Enter"}, 30, 1, "BUSINESS esc=0", "..."},
        {"after typed text", {"my ", "Alt-G", "Enter"}, 30, 0, "my Games esc=0", "......"},
        {"cut to the room left", {"ab", "Alt-W", "Enter"}, 10, 0, "abWord Pr esc=0", "....."},
        {"no room: nothing, no bell", {"abcd", "Alt-U", "Enter"}, 5, 0, "abcd esc=0", "......."},
        {"empty category beeps", {"Alt-A", "x", "Enter"}, 30, 0, "x esc=0", ".!.."},
        {"other extended keys beep",
         {"F1", "Home", "Alt-1", "x", "Enter"},
         30,
         0,
         "x esc=0",
         ".!!!.."},
    };
    for (auto &c : cases)
        check(c, 0);
}

TEST(getname, echo_and_default_clearing_in_every_mode)
{
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(screenfix::modename(mode));
        // A default shown under the cursor goes with the first key typed...
        auto r = run(mode, {"ab", "Bksp", "c", "Enter"}, [] {
            putmsg("Size: 1234", 1);
            // Moves the cursor back over the four digits, so that getname starts on the 1 of the
            // default.
            spaces(-4, 1);
            std::string v = named(getname(20, 1));
            putmsg("next", 1);
            return v;
        });
        EXPECT_EQ(r.value, "AC esc=0");
        EXPECT_EQ(r.shot.row(0), "Size: AC");
        EXPECT_EQ(r.shot.row(1), "next");
        // ...and stays when ENTER is hit at once.
        r = run(mode, {"Enter"}, [] {
            putmsg("Size: 1234", 1);
            spaces(-4, 1);
            return named(getname(20, 1));
        });
        EXPECT_EQ(r.value, "(none) esc=0");
        EXPECT_EQ(r.shot.row(0), "Size: 1234");
        // An inserted category overwrites the default and clears the rest.
        r = run(mode, {"Alt-G", "Enter"}, [] {
            putmsg("Kind: Utilities", 1);
            // "Utilities" has nine letters, so the cursor goes back nine columns. "Games" covers
            // five of them, and the other four must be blanked.
            spaces(-9, 1);
            return named(getname(23, 0));
        });
        EXPECT_EQ(r.shot.row(0), "Kind: Games");
    }
}

TEST(getname, out_of_memory_is_an_abandoned_input)
{
    auto r = run(0, {"x"}, [] {
        // Five spare bytes cannot hold a line of size 20, so getname gives up before it takes any
        // text, and the caller sees the same result as after ESC.
        heap_setbudget(heap_inuse() + 5);
        putmsg("Name: ", 1);
        std::string v = named(getname(20, 1));
        heap_setbudget(1 << 20);
        return v;
    });
    EXPECT_EQ(r.value, "(none) esc=1");
    EXPECT_EQ(r.shot.row(1), "Out of memory in getname - hit any key");
    EXPECT_EQ(r.bells, "!."); // the message's bell, then the key it waited for
}
