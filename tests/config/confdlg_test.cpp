// The configuration dialog and the commands of the settings in whole-program
// sessions: start-up without a file, the questions of a pass, the limits and
// the erase question, the E and I commands, the colours dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/config.h"
#include "console/screen.h"
#include "platform/dos/conio.h"
#include "platform/sys/heap.h"
#include "tests/catalog/dbfix.h"
#include "tests/config/conffix.h"
#include "tests/harness/session.h"
#include "console/sysinfo.h"

namespace
{

// The answers of one pass of questions; empty texts take the default.
struct answers {
    // Drive letters are sent as single keys; pass() puts no Enter behind them, unlike the numbers.
    std::string drive1 = "a", drive2 = "a";
    // Left empty, a limit is answered with Enter alone and keeps the value the dialog offers.
    std::string files, subdirs, disks;
    // A false here answers "n" and also leaves out the questions that depend on it: truncation for
    // oneline, time and seconds for dates.
    bool oneline = true, dates = true;
    // One entry for each time the style is asked. A refused number brings the question back, so
    // {"4", "7", "1"} answers it three times.
    std::vector<std::string> datestyles = {""};
    std::vector<std::string> exceptions; // none: the list is kept
    // "d" chooses DOS calls, "c" the colour adapter with direct video writes.
    std::string screen = "d";
    std::vector<std::string> colors; // keys of the colours dialog, none: not asked
};

// Adds one typed answer and its Enter. An empty answer adds the Enter alone, which takes the
// default or, in the exceptions list, ends the entry.
void number(std::vector<std::string> &k, const std::string &v)
{
    if (!v.empty()) k.push_back(v);
    k.push_back("Enter");
}

// "y" to the changes, "n" to reading a file, then every question.
std::vector<std::string> pass(const answers &a)
{
    // The keys stand in the order in which the dialog asks. Nothing ties a key to its question, so
    // one key too many or too few shifts the answers after it; a question added to the dialog
    // needs its key here at the same place.
    std::vector<std::string> k = {"y", "n", a.drive1, a.drive2};
    number(k, a.files);
    number(k, a.subdirs);
    number(k, a.disks);
    k.insert(k.end(), 5, "Enter"); // .ARC, .BAK, width, lines, margin
    k.push_back(a.oneline ? "Enter" : "n");
    // Asked only while everything is to go on one line; after "n" this Enter would answer the next
    // question instead.
    if (a.oneline) k.push_back("Enter"); // truncate
    k.insert(k.end(), 3, "Enter");       // pause, duplicates, sizes
    k.push_back(a.dates ? "Enter" : "n");
    if (a.dates) k.insert(k.end(), 2, "Enter"); // time, seconds
    k.insert(k.end(), 5, "Enter"); // volume, subdirectory, .ARC name, comments, categories
    for (const std::string &d : a.datestyles)
        number(k, d);
    k.insert(k.end(), 2, "Enter"); // expert, PF keys
    // Without names the Enter declines to change the list. Otherwise "y" opens it and the names
    // follow, each with its Enter.
    if (a.exceptions.empty()) {
        k.push_back("Enter");
    } else {
        k.push_back("y");
        for (const std::string &e : a.exceptions)
            number(k, e);
        // An Enter without a name closes the list.
        k.push_back("Enter");
    }
    k.push_back(a.screen);
    k.push_back("Enter"); // raw mode, or snow and flicker
    // Nothing is added behind the colour keys, so a.colors has to bring its own closing Enter.
    if (a.colors.empty()) {
        k.push_back("Enter");
    } else {
        k.push_back("y");
        k.insert(k.end(), a.colors.begin(), a.colors.end());
    }
    return k;
}

// Joins key lists into one script, from left to right: the fold over the comma inserts the parts
// in argument order. A part must be a range of strings, which is why loose keys are wrapped in
// v().
template <class... T> std::vector<std::string> keys(T &&...parts)
{
    std::vector<std::string> k;
    (k.insert(k.end(), parts.begin(), parts.end()), ...);
    return k;
}

// Gives a braced list a type. A template parameter cannot be deduced from bare braces, so
// keys({"n"}) would not compile where keys(v({"n"})) does.
std::vector<std::string> v(std::initializer_list<std::string> l)
{
    return l;
}

// The first frame holding s, or "".
std::string framewith(const screenshot &sh, const std::string &s)
{
    // The search runs from the oldest frame, so a text that stays on the screen is found where it
    // first appeared. Rows are joined by line feeds, so s may span several rows by containing
    // them.
    for (const std::string &f : sh.frames)
        if (f.find(s) != std::string::npos) return f;
    return "";
}

int count(const std::string &text, const std::string &s)
{
    int n = 0;
    // The next search starts one character after the last match, so overlapping matches count too:
    // "aa" is found twice in "aaa".
    for (size_t at = text.find(s); at != std::string::npos; at = text.find(s, at + 1))
        n++;
    return n;
}

} // namespace

TEST(confdlg, startup_without_a_file_runs_the_dialog_and_loads_nothing)
{
    std::string dir = scratchdir("confdlg-nofile");
    // The database is really there, so a table with 0 files later means that it was not loaded,
    // not that it was missing.
    dbfix::spill(dir + "/DB.DIR", dbfix::expected());
    session s;
    s.cwd = dir;
    s.args = {"*", "DB.DIR"};
    // "n" declines the instructions, Enter passes the message about the missing file, and two more
    // "n" decline changes and saving. D then shows the table sizes, and G asks for an input file
    // until Esc. The sessions that set ZORVCNF start with the Enter.
    s.keys = {"n", "Enter", "n", "n", "d", "g", "Esc"};
    screenshot sh = run_session(s);
    EXPECT_TRUE(sh.seen("Do you want instructions (Y/N)?")) << sh.all();
    EXPECT_TRUE(sh.seen("Configuration file ZORVELIN.CNF not found, configuration unchanged"))
        << sh.all();
    EXPECT_TRUE(sh.seen("Current configuration info:")) << sh.all();
    EXPECT_TRUE(sh.seen("Do you want to save configuration info?")) << sh.all();
    EXPECT_TRUE(sh.seen("         0  files          (3000 max)")) << sh.all();
    // The database argument is no longer loaded without asking.
    EXPECT_TRUE(sh.seen("Name of input file (default DB.DIR), ESC to abort:")) << sh.all();
    // Saving was declined, so the dialog must not leave a file behind.
    EXPECT_FALSE(dbfix::exists(dir + "/ZORVELIN.CNF"));
}

TEST(confdlg, the_display_shows_the_defaults)
{
    std::string dir = scratchdir("confdlg-display");
    session s;
    s.cwd = dir;
    s.env = {{"ZORVCNF", "C:"}};
    // The single Enter passes the message about the missing file. The keys then run out at the
    // question about changes, with the settings displayed above it.
    s.keys = {"Enter"};
    screenshot sh = run_session(s);
    std::string f = framewith(sh, "Do you want to make any changes");
    const char *lines[] = {
        "Current configuration info:",
        "  Disks to be indexed will be read alternately from drive(s) A and A",
        "  Limit of   3000 files",
        "              600 subdirectories",
        "              300 disks",
        "  Information will not be extracted from .ARC files",
        "  .BAK files will be created if necessary",
        "  Printer is 80 columns wide with 60 printable lines per page",
        "  Allow 0 columns for left margin",
        "  Screen I/O uses DOS calls",
        "  All information will be printed on one line if possible",
        "  Information printed for each file:",
        "    Name, size, date, time (with secs), volume, subdirectory",
        "    .ARC file name, comment, category",
        "  Dates are printed as mm/dd/yy",
        "  Printing will not pause at page breaks",
        "  Menu display on (non-expert mode)",
        "  PF key layout matches IBM PC",
        "  Screen colors: Normal text  Highlights  Status",
        "  Exceptions list: COMMAND.COM",
    };
    size_t at = 0;
    for (const char *l : lines) {
        SCOPED_TRACE(l);
        size_t next = f.find(std::string("\n") + l, at);
        // The line feed in front makes the text start a row, even for the heading, which therefore
        // cannot be the top row here. Only the beginning of a row is compared; what follows it is
        // free.
        ASSERT_NE(next, std::string::npos) << f; // each line, in this order
        // The next search begins behind this match, so a line that stands too early is not found.
        at = next + 1;
    }
}

TEST(confdlg, a_pass_of_questions_with_limits_date_styles_and_exceptions)
{
    std::string dir = scratchdir("confdlg-pass");
    answers a;
    a.drive1 = "b";
    a.drive2 = "1"; // not a letter: asked again
    // Both limits end at 16379: 20000 is above the maximum, and the -1 for subdirectories comes
    // out as the maximum as well. The disks are left at their default of 300.
    a.files = "20000";
    a.subdirs = "-1";
    a.oneline = false;
    a.dates = false;
    // Styles run from 0 to 3, so 4 and 7 are refused and 1 gives dd/mm/yy.
    a.datestyles = {"4", "7", "1"};
    // Five names, because the display puts four on a line and the fifth has to start a second one.
    a.exceptions = {"A.B", "C.D", "E.F", "G.H", "I"};
    std::vector<std::string> k = pass(a);
    // The pass begins with y, n, b, 1, so index 4 is directly behind the refused "1". The c
    // answers the repeated question, and the keys after it stay in step.
    k.insert(k.begin() + 4, "c"); // the second drive after "Must be a letter"
    session s;
    s.cwd = dir;
    s.env = {{"ZORVCNF", "C:"}};
    // The two "n" after the pass decline further changes and saving; D then shows the limits that
    // are really in force.
    s.keys = keys(v({"Enter"}), k, v({"n", "n", "d"}));
    screenshot sh = run_session(s);
    EXPECT_TRUE(sh.seen("Must be a letter")) << sh.all();
    EXPECT_TRUE(sh.seen("Note: this does not change the logged drive")) << sh.all();
    EXPECT_TRUE(sh.seen("Limited to 16379")) << sh.all();
    // The frames are joined because each refused style stands in a frame of its own.
    std::string all;
    for (const std::string &f : sh.frames)
        all += f;
    EXPECT_GE(count(all, "Date style, 0=mm/dd/yy, 1=dd/mm/yy, 2=yy/mm/dd, 3=01-Jan-87: 4"), 1);
    EXPECT_GE(count(all, "Date style, 0=mm/dd/yy, 1=dd/mm/yy, 2=yy/mm/dd, 3=01-Jan-87: 7"), 1);
    // The answers "n" to one line and to dates must also drop the questions below them. Were they
    // still asked, the later keys would be out of step.
    EXPECT_FALSE(sh.seen("Truncate long lines?")) << sh.all();
    EXPECT_FALSE(sh.seen("Include time?")) << sh.all();
    // The drives are part of the search text so that the display after the pass is found, not the
    // first one, which shows A and A.
    std::string f = framewith(sh, "Current configuration info:\n  Disks to be indexed will be read "
                                  "alternately from drive(s) B and C");
    ASSERT_NE(f, "") << sh.all();
    EXPECT_NE(
        f.find(
            "  Limit of  16379 files\n            16379 subdirectories\n              300 disks"),
        std::string::npos)
        << f;
    EXPECT_NE(f.find("  Comments and categories, if printed, will be on separate lines"),
              std::string::npos)
        << f;
    EXPECT_NE(f.find("    Name, size, volume, subdirectory\n    .ARC file name, comment, category"),
              std::string::npos)
        << f;
    EXPECT_NE(f.find("  Dates are printed as dd/mm/yy"), std::string::npos) << f;
    EXPECT_NE(f.find("  Exceptions list: A.B  C.D  E.F  G.H\n                   I."),
              std::string::npos)
        << f;
    // The statistics screen must agree with the display: the cut-down limit is used for the
    // tables, not just shown.
    EXPECT_TRUE(sh.contains("(16379 max)")) << sh.all();
}

TEST(confdlg, changing_a_limit_with_disks_in_core_asks_to_erase_them)
{
    // Refusing to erase keeps the 11 files and also the old limit of 3000; the new limit of 100
    // takes effect only together with the erasure.
    struct {
        const char *answer;
        std::string stats;
    } cases[] = {
        {"n", "        11  files          (3000 max)"},
        {"y", "         0  files          (100 max)"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.answer);
        std::string dir = scratchdir(std::string("confdlg-erase-") + c.answer);
        // With a configuration file in place the start-up goes past the dialog and loads the named
        // database, which puts disks in core before O is pressed.
        conffix::savedefaults(dir);
        dbfix::spill(dir + "/DB.DIR", dbfix::expected());
        answers a;
        // One changed limit is enough to bring the question; the other two keep their values.
        a.files = "100";
        session s = conffix::in(dir);
        s.args = {"*", "DB.DIR"};
        // O opens the dialog. Behind the pass come "n" for no more changes, the answer about
        // erasing, "n" for not saving, and D for the statistics.
        s.keys = keys(v({"o"}), pass(a), v({"n", c.answer, "n", "d"}));
        screenshot sh = run_session(s);
        EXPECT_TRUE(sh.seen("Size limits cannot be changed with a database in core.\nDo you want "
                            "to erase data in core?"))
            << sh.all();
        EXPECT_TRUE(sh.contains(c.stats)) << sh.all();
        // The four subdirectories must be there after "n" and gone after "y", so the erasure
        // covers more than the files.
        EXPECT_TRUE(sh.contains("4  subdirectories") == (c.answer[0] == 'n')) << sh.all();
    }
}

TEST(confdlg, no_memory_for_the_tables_offers_to_leave)
{
    std::string dir = scratchdir("confdlg-nomem");
    answers a;
    // The three limits at their maximum together ask for more than the 400000 set in ZORVHEAP.
    a.files = "16379";
    a.subdirs = "16379";
    a.disks = "16379";
    session s;
    s.cwd = dir;
    s.env = {{"ZORVCNF", "C:"}, {"ZORVHEAP", "400000"}};
    s.keys = keys(v({"Enter"}), pass(a), v({"n", "Esc"}));
    screenshot sh = run_session(s);
    EXPECT_TRUE(sh.seen("Not enough memory.  Try again with smaller limits,")) << sh.all();
    EXPECT_TRUE(sh.seen("ESC to abort (back to DOS), any other key to continue:")) << sh.all();
    // Esc ends the program itself with status 1. The script is therefore not what stopped the run,
    // and script_ended stays false.
    EXPECT_EQ(sh.status, 1);
    EXPECT_FALSE(sh.script_ended);
}

TEST(confdlg, after_no_memory_another_key_returns_to_the_dialog)
{
    std::string dir = scratchdir("confdlg-nomem-retry");
    answers big, small;
    // The file limit stays at its maximum in both passes; lowering the other two to 100 is what
    // makes the tables fit into the same heap.
    big.files = small.files = "16379";
    big.subdirs = "16379";
    big.disks = "16379";
    small.subdirs = "100";
    small.disks = "100";
    session s;
    s.cwd = dir;
    s.env = {{"ZORVCNF", "C:"}, {"ZORVHEAP", "1000000"}};
    // After "x" the dialog is back at its question about changes, so the second pass follows
    // directly, without another Enter in front. The last keys decline changes and saving and show
    // the statistics.
    s.keys = keys(v({"Enter"}), pass(big), v({"n", "x"}), pass(small), v({"n", "n", "d"}));
    screenshot sh = run_session(s);
    EXPECT_TRUE(sh.seen("Not enough memory.  Try again with smaller limits,")) << sh.all();
    EXPECT_TRUE(sh.contains("(16379 max)")) << sh.all();
    EXPECT_TRUE(sh.contains("subdirectories (100 max)")) << sh.all();
}

TEST(confdlg, the_pass_after_no_memory_starts_on_a_clear_screen)
{
    answers big;
    big.files = big.subdirs = big.disks = "16379";
    // The shortage can arise at start-up, from limits read from a file, or later, from limits
    // typed after O. Both ways have to return to the same clear screen.
    struct {
        const char *what;
        bool biglimits; // the file read at start-up asks for the big tables
        std::vector<std::string> keys;
    } cases[] = {
        {"file read at start-up", true, {"x"}},
        {"O command", false, keys(v({"Esc", "o"}), pass(big), v({"n", "x"}))},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = scratchdir(std::string("confdlg-nomem-cls-") + (c.biglimits ? "1" : "2"));
        // savedefaults writes the file and also gives back its bytes, which the next block patches
        // and writes again.
        std::string data = conffix::savedefaults(dir);
        if (c.biglimits) {
            // The three limits are consecutive 16-bit words, low byte first: 16379 is 3FFB hex,
            // stored as FB and then 3F.
            for (size_t at : {conffix::wordsat, conffix::wordsat + 2, conffix::wordsat + 4}) {
                data[at] = char(16379 & 0xFF);
                data[at + 1] = char(16379 >> 8);
            }
            dbfix::spill(dir + "/ZORVELIN.CNF", data);
        }
        session s = conffix::in(dir);
        s.env.push_back({"ZORVHEAP", "1000000"});
        s.keys = c.keys;
        screenshot sh = run_session(s);
        EXPECT_TRUE(sh.seen("Not enough memory.  Try again with smaller limits,")) << sh.all();
        EXPECT_TRUE(sh.script_ended) << sh.all();
        // The heading in row 0 shows that the screen was cleared. Drawn below the old text, it
        // would stand further down and the memory message would still be visible.
        EXPECT_EQ(sh.row(0), "Current configuration info:") << sh.all();
        EXPECT_FALSE(sh.contains("Not enough memory")) << sh.all();
        EXPECT_TRUE(sh.contains("Do you want to make any changes or read in a configuration file?"))
            << sh.all();
    }
}

TEST(confdlg, the_e_command_edits_the_categories)
{
    std::string dir = scratchdir("confdlg-categories");
    session s;
    s.cwd = dir;
    s.env = {{"ZORVCNF", "C:"}};
    s.keys = {"Enter", "n",  "n",   "e",     "Alt-Z", "Zebra", "Enter", "Alt-B", "Enter",
              "Alt-G", "xx", "Esc", "Alt-I", "Ink",   "Enter", "x",     "y",     "Enter"};
    screenshot sh = run_session(s);
    std::string f = framewith(sh, "Enter string for Alt-I:");
    ASSERT_NE(f, "") << sh.all();
    std::string list = framewith(sh, "I: Ink");
    ASSERT_NE(list, "") << sh.all();
    EXPECT_NE(list.find("B: " + std::string(23, ' ') + "K: "), std::string::npos) << list;
    EXPECT_NE(list.find("G: Games"), std::string::npos) << list;
    EXPECT_NE(list.find("Z: Zebra"), std::string::npos) << list;
    EXPECT_TRUE(sh.seen("*** Command aborted ***")) << sh.all();
    EXPECT_TRUE(sh.seen("Do you want to save configuration info?")) << sh.all();
    // The file holds the new texts in the places of B, G, I and Z.
    std::string data = dbfix::readfile(dir + "/ZORVELIN.CNF");
    EXPECT_NE(data.find("ZORconfig\nAA\n\n\n\n\n\nGames\n\nInk\n"), std::string::npos);
    EXPECT_NE(data.find("Word Processing\n\n\nZebra\nNNNY"), std::string::npos);
}

TEST(confdlg, the_e_command_without_a_change_asks_nothing)
{
    std::string dir = scratchdir("confdlg-categories-none");
    session s;
    s.cwd = dir;
    s.env = {{"ZORVCNF", "C:"}};
    // Esc abandons the entry for Q, and Alt-1, which is not a letter, leaves the list. No text has
    // changed by then, so D must be read by the main menu and not by a save question.
    s.keys = {"Enter", "n", "n", "e", "Alt-Q", "Esc", "Alt-1", "d"};
    screenshot sh = run_session(s);
    EXPECT_TRUE(sh.seen("Hit Alt+key to be changed, or any other to continue:")) << sh.all();
    EXPECT_TRUE(sh.seen("Q: ")) << sh.all();
    // Only the start-up's save question was asked.
    int asked = 0;
    // The start-up has a save question of its own. A frame counts only if the category list is on
    // it too, which ties the question to the E command.
    for (const std::string &fr : sh.frames)
        asked += fr.find("Do you want to save configuration info?") != std::string::npos &&
                 fr.find("Predefined categories") != std::string::npos;
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(sh.contains("files")) << sh.all(); // back at the menu: D ran
}

TEST(confdlg, the_i_command_asks_for_two_letters)
{
    std::string dir = scratchdir("confdlg-drives");
    session s;
    s.cwd = dir;
    s.env = {{"ZORVCNF", "C:"}};
    // Neither "1" nor the Enter after it settles the first drive; the two "b" do, as the menu
    // shows with B, B. The next Enter leaves the message, and O displays the settings to show that
    // the drives were stored.
    s.keys = {"Enter", "n", "n", "i", "1", "Enter", "b", "b", "Enter", "o"};
    screenshot sh = run_session(s);
    EXPECT_TRUE(sh.seen("Enter first disk drive to be used for diskette indexing?")) << sh.all();
    EXPECT_TRUE(sh.seen("Must be a letter")) << sh.all();
    EXPECT_TRUE(sh.seen("(the drive used for Get/Write if not explicitly specified).")) << sh.all();
    EXPECT_TRUE(sh.seen("Hit any key for main menu...")) << sh.all();
    EXPECT_TRUE(sh.seen("I - Indexing drives (now B, B)")) << sh.all();
    EXPECT_TRUE(sh.seen("drive(s) B and B")) << sh.all();
}

TEST(confdlg, the_colours_dialog_cycles_values_and_wraps_the_cursor)
{
    std::string dir = scratchdir("confdlg-colours");
    answers a;
    // Normal attribute none -> bold; down three times wraps to the normal row
    // (no border in DOS mode); right to the foreground, + on white gives black;
    // up wraps to the status row, left twice wraps to its background, - on
    // white gives yellow.
    a.colors = {"n", "+", "Down", "Down", "Down", "Right", "+", "Up", "Left", "Left", "-", "Enter"};
    session s;
    s.cwd = dir;
    s.env = {{"ZORVCNF", "C:"}};
    s.keys = keys(v({"Enter"}), pass(a), v({"n", "y", "Enter"}));
    screenshot sh = run_session(s);
    EXPECT_TRUE(sh.seen("Do you want color?")) << sh.all();
    EXPECT_TRUE(sh.seen("                   Attribute   Foreground  Background")) << sh.all();
    EXPECT_TRUE(sh.seen("  Normal text      bold        black       black")) << sh.all();
    EXPECT_FALSE(sh.seen("Border color")) << sh.all();
    std::string data = dbfix::readfile(dir + "/ZORVELIN.CNF");
    ASSERT_EQ(data.size(), 185u);
    // colortab: attributes normal, highlight, status, border; then foregrounds; then backgrounds
    auto word = [&](size_t i) { return uint8_t(data[conffix::wordsat + 42 + 2 * i]); };
    EXPECT_EQ(word(0), 1);  // normal: bold
    EXPECT_EQ(word(4), 0);  // normal foreground: white + 1 = black
    EXPECT_EQ(word(10), 6); // status background: white - 1 = yellow
}

TEST(confdlg, on_the_colour_adapter_the_border_row_is_shown_and_its_background_skipped)
{
    std::string dir = scratchdir("confdlg-border");
    answers a;
    a.screen = "c";
    // Down three times reaches the border; right twice skips its background and
    // wraps to its attribute; + gives bold; the foreground becomes red; then +
    // on bold gives blink, which the border cannot show: none; + again bold.
    a.colors = {"y",     "Down", "Down", "Down", "Right", "Right", "+",
                "Right", "+",    "Left", "+",    "+",     "Enter"};
    session s;
    s.cwd = dir;
    s.env = {{"ZORVCNF", "C:"}};
    s.keys = keys(v({"Enter"}), pass(a), v({"n", "y", "Enter"}));
    screenshot sh = run_session(s);
    EXPECT_TRUE(sh.seen("Do you suffer from snow and flicker:")) << sh.all();
    EXPECT_TRUE(sh.seen("  Border color     none        black")) << sh.all();
    EXPECT_TRUE(sh.seen("  Border color     none        red")) << sh.all();
    EXPECT_TRUE(sh.seen("  Border color     bold        red")) << sh.all();
    EXPECT_TRUE(sh.seen("Screen I/O uses direct video writes")) << sh.all();
    std::string data = dbfix::readfile(dir + "/ZORVELIN.CNF");
    ASSERT_EQ(data.size(), 185u);
    auto word = [&](size_t i) { return uint8_t(data[conffix::wordsat + 42 + 2 * i]); };
    EXPECT_EQ(word(3), 1);                               // border attribute: bold again
    EXPECT_EQ(word(7), 1);                               // border foreground: red
    EXPECT_EQ(word(11), 0);                              // border background never changes
    EXPECT_EQ(uint8_t(data[conffix::flagsat + 6]), 'Y'); // colour wanted
}

TEST(confdlg, the_colour_labels_stand_in_their_own_attribute_and_the_gap_in_normal)
{
    // The label width counts the columns in the row's own attribute, which may run past the words:
    // "  Status info" is 13 characters long, yet its attribute goes on to column 14.
    struct {
        int row, slot;
        int label; // columns of the label; then normal text up to column 19
    } cases[] = {
        {7, slot_normal, 13},
        {8, slot_hl, 15},
        {9, slot_status, 15},
    };
    session s;
    s.keys = {"n"}; // no colour; the script ends at the dialog's first key
    // The child calls the dialog alone, without the program's start-up, so it has to set the DOS
    // version and start the console before the dialog draws.
    screenshot sh = run_child(s, [] {
        sys.dosver = dos_version();
        coninit();
        colordlg();
    });
    ASSERT_TRUE(sh.script_ended) << sh.all();
    EXPECT_EQ(sh.row(9).substr(0, 19), "  Status info      ") << sh.all();
    // The expected values come from the colour table through attrof, so the test does not depend
    // on particular colours.
    uint8_t normal = attrof(slot_normal);
    for (auto &c : cases) {
        SCOPED_TRACE(c.row);
        uint8_t own = attrof(c.slot);
        for (int col = 0; col < 19; col++)
            EXPECT_EQ(sh.attr[size_t(c.row)][size_t(col)], col < c.label ? own : normal)
                << "column " << col;
    }
    // If status and normal had the same attribute, the columns above would match whatever the
    // dialog did with the label.
    EXPECT_NE(attrof(slot_status), normal); // the status label is told apart
}

TEST(confdlg, a_file_read_in_the_dialog_shows_its_values_in_the_next_pass)
{
    std::string dir = scratchdir("confdlg-readother");
    std::string data = conffix::savedefaults(dir);
    data[10] = 'B';
    data[11] = 'C';
    dbfix::spill(dir + "/OTHER.CNF", data);
    session s = conffix::in(dir);
    s.keys = {"Esc", "o", "y", "y", "other", "Enter", "n", "y", "Esc", "d"};
    screenshot sh = run_session(s);
    EXPECT_TRUE(sh.seen("Enter configuration file name (default is C:ZORVELIN.CNF):")) << sh.all();
    std::string f = framewith(sh, "drive(s) B and C");
    ASSERT_NE(f, "") << sh.all();
    EXPECT_NE(f.find("Do you want to make any changes or read in a configuration file?"),
              std::string::npos)
        << f;
    // The save question then offers the file that was read; ESC writes nothing.
    EXPECT_TRUE(sh.seen("Enter configuration file name (default is C:OTHER.CNF):")) << sh.all();
    EXPECT_TRUE(sh.contains("files")) << sh.all();
    EXPECT_EQ(dbfix::readfile(dir + "/OTHER.CNF"), data);
}

TEST(confdlg, the_default_limits_follow_the_free_heap)
{
    struct {
        size_t free;
        const char *shown;
    } cases[] = {
        {119000,
         "  Limit of   1000 files\n              200 subdirectories\n              100 disks"},
        {119001,
         "  Limit of   3000 files\n              600 subdirectories\n              300 disks"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.free);
        session s;
        s.keys = {"Enter"};
        size_t free = c.free;
        screenshot sh = run_child(s, [free] {
            sys.dosver = dos_version();
            coninit();
            categories(cats_init);
            heap_setbudget(heap_inuse() + free);
            configure(conf_startup);
        });
        EXPECT_NE(framewith(sh, c.shown), "") << sh.all();
    }
}
