// yesno and getnum on the headless console.
#include <gtest/gtest.h>

#include "tests/console/keyfix.h"

using keyfix::run;

TEST(yesno, default_shown_and_answers)
{
    // A default of 1 means Yes, 0 No and -1 none. Shift-F6 and Alt-2 are chosen because their scan
    // codes, 0x59 and 0x79, are also the characters 'Y' and 'y': a second code read as an ordinary
    // key would be taken for Yes. Each of the two keys must bring one repeated question.
    struct {
        const char *what;
        int def;
        std::vector<std::string> keys;
        const char *answer;
        int asked; // times "Y or N answer required: " was shown
    } cases[] = {
        {"ENTER takes Yes", 1, {"Enter"}, "1", 0},
        {"ENTER takes No", 0, {"Enter"}, "0", 0},
        {"y over a No default", 0, {"y"}, "1", 0},
        {"N over a Yes default", 1, {"N"}, "0", 0},
        {"no default refuses ENTER", -1, {"Enter", "y"}, "1", 1},
        {"other keys ask again", 1, {"x", "Esc", "n"}, "0", 2},
        {"an extended key answers nothing", -1, {"Shift-F6", "Alt-2", "n"}, "0", 2},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        int def = c.def;
        auto r = run(0, c.keys, [def] {
            putmsg("Sure? ", 1);
            return std::to_string(yesno(def));
        });
        EXPECT_EQ(r.value, c.answer);
        int asked = 0;
        // Each repeated question stands on a row of its own, so counting rows counts questions.
        // The rows from resultrow down are left out.
        for (int row = 0; row < keyfix::resultrow; row++)
            asked += r.shot.row(row).find("Y or N answer required: ") != std::string::npos;
        EXPECT_EQ(asked, c.asked);
    }
}

TEST(yesno, the_default_stands_under_the_cursor)
{
    for (int mode : {0, 1, 2}) {
        for (int def : {1, 0, -1}) {
            SCOPED_TRACE(std::string(screenfix::modename(mode)) + " default " +
                         std::to_string(def));
            auto r = run(mode, {"n"}, [def] {
                putmsg("Sure? ", 1);
                return std::to_string(yesno(def));
            });
            // "Sure? " is six characters long, so the answer belongs at column 6. Without a
            // default the cell under the cursor is blank, which the log shows as '_'.
            EXPECT_EQ(r.cursor, std::string("0,6,") + (def == 1 ? 'Y' : def == 0 ? 'N' : '_'));
            EXPECT_EQ(r.shot.row(0), "Sure? N");
            EXPECT_EQ(r.value, "0");
        }
    }
}

TEST(getnum, number_typed_over_the_default)
{
    // Leading blanks and one sign are accepted, and reading stops at the first character that is
    // not a digit, so "12x" is 12. Text without a leading number brings the complaint and a new
    // question with the same default. Nine characters at most keep the value below the 32-bit
    // limit: 999999999 is less than 2147483647.
    struct {
        const char *what;
        int32_t def;
        std::vector<std::string> keys;
        const char *value;
        int complaints; // "Must enter a number ..." shown
    } cases[] = {
        {"ENTER keeps the default", 250, {"Enter"}, "250", 0},
        {"a number", 250, {"1200", "Enter"}, "1200", 0},
        {"digits end at a letter", 5, {"12x", "Enter"}, "12", 0},
        {"blanks and a sign", 5, {" -42", "Enter"}, "-42", 0},
        {"plus sign", 5, {"+7", "Enter"}, "7", 0},
        {"a letter first asks again", 5, {"x", "Enter", "Enter"}, "5", 1},
        {"then a number", 5, {"x12", "Enter", "3", "Enter"}, "3", 1},
        {"a lone sign is no number", 5, {"-", "Enter", "Enter"}, "5", 1},
        {"ESC keeps the default", -3, {"99", "Esc"}, "-3", 0},
        {"at most nine characters", 0, {"1234567890", "Enter"}, "123456789", 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        int32_t def = c.def;
        auto r = run(0, c.keys, [def] {
            putmsg("Files", 1);
            return std::to_string(getnum(def));
        });
        EXPECT_EQ(r.value, c.value);
        int complaints = 0;
        // rfind with position 0 can match only at the start of the row, so this tests for a prefix
        // without searching the rest.
        for (int row = 0; row < keyfix::resultrow; row++)
            complaints += r.shot.row(row).rfind(
                              "Must enter a number (or just hit return for default)", 0) == 0;
        EXPECT_EQ(complaints, c.complaints);
    }
}

TEST(getnum, default_shown_and_kept_on_enter)
{
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(screenfix::modename(mode));
        auto r = run(mode, {"Enter"}, [] {
            // The caller prints just the name; getnum adds the colon, the blank and the default.
            putmsg("Files", 1);
            return std::to_string(getnum(3000));
        });
        EXPECT_EQ(r.value, "3000");
        EXPECT_EQ(r.shot.row(0), "Files: 3000");
        r = run(mode, {"12", "Enter"}, [] {
            putmsg("Files", 1);
            return std::to_string(getnum(3000));
        });
        EXPECT_EQ(r.value, "12");
        // Typing 12 over 3000 must also remove the last two digits, or the row would read "Files:
        // 1200" while the value was 12.
        EXPECT_EQ(r.shot.row(0), "Files: 12");
    }
}
