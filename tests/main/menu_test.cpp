// Session tests of start-up and the main menu: the drawing, the guards,
// "What?", expert mode, the statistics and the quit dialogues.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "catalog/catalog.h"
#include "config/config.h"
#include "console/input.h"
#include "main/commands.h"
#include "tests/fixtures/images.h"
#include "tests/harness/session.h"
#include "tests/index/idxfix.h"
#include "tests/support/startkeys.h"

namespace
{

screenshot runmenu(std::vector<std::string> keys,
                   std::vector<std::pair<std::string, std::string>> env = {})
{
    session s;
    s.keys = support::tomenu();
    s.keys.insert(s.keys.end(), keys.begin(), keys.end());
    s.env = std::move(env);
    return run_session(s);
}

// Index i is the text expected on screen row i, so the order matters. The drawing test walks all
// ten entries.
const char *menulines[] = {
    "Options: A - Add disks (^A add dummy entries) O - change cOnfiguration info",
    "         B - list files not Backed up         P - Print (and sort)",
    "         C - add or modify Comments for files Q - Quit (^Q quick)",
    "         D - Display statistics (^D - DIR)    R - Remove disks from database",
    "         E - change prEdefined categories     S - push to DOS",
    "         F - Find a file (^F quick find)      U - dUplicate files (^U - Unique)",
    "         G - Get a database from disk         V - List Volumes (^V quick)",
    "         I - Indexing drives (now A, A)       W - Write database to disk",
    "         L - Label a disk on drive A          X - toggle eXpert mode",
    "         N - reName a disk (^N mixed case)",
};

const std::string prompt = "Enter option A,B,C,D,E,F,G,I,L,N,O,P,Q,R,S,U,V,W,X:";

} // namespace

TEST(startup, banner_and_instructions_question)
{
    session s;
    // With no keys the session stops at its first question, which leaves the banner and the
    // default answer Y on the screen.
    s.keys = {};
    screenshot r = run_session(s);
    EXPECT_TRUE(r.script_ended);
    EXPECT_TRUE(r.contains("ZORVELIN disk indexing program version 3.37, June 27, 1988"));
    EXPECT_TRUE(r.contains("Standard version for most MS/PC-DOS machines"));
    EXPECT_TRUE(r.contains("Do you want instructions (Y/N)? Y"));
}

TEST(startup, instructions_screen_then_menu)
{
    session s;
    // Enter accepts the default Y and "x" dismisses the "Hit any key" pause. The last three keys
    // are the ones tomenu() gives to the settings dialog.
    s.keys = {"Enter", "x", "Enter", "n", "n"};
    screenshot r = run_session(s);
    // The menu has replaced this text by the end of the run, so it is looked for with seen(),
    // which also covers earlier screens; contains() would look at the final one alone.
    EXPECT_TRUE(r.seen("by separate documentation and tips files.  Please refer to the DOC files"));
    EXPECT_TRUE(r.seen("Hit any key to continue..."));
    EXPECT_EQ(r.row(0), menulines[0]);
}

TEST(startup, zorvcnf_suppresses_the_question)
{
    session s;
    s.env = {{"ZORVCNF", scratchdir("zorvcnf") + "/"}};
    screenshot r = run_session(s);
    EXPECT_FALSE(r.seen("Do you want instructions"));
}

TEST(startup, date_before_1988_asks_to_continue)
{
    session s;
    // One hour before 1988 begins, the closest case on the early side of the limit.
    s.env = {{"ZORVCLOCK", "1987-12-31 23:00:00"}};
    s.keys = {"Enter"};
    screenshot r = run_session(s);
    // Enter takes the default N and the program leaves by itself, so the script is not what ended
    // the run; status 0 makes it a normal exit.
    EXPECT_FALSE(r.script_ended);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.seen("You have not initialized the date properly.  This will mess up the"));
    EXPECT_TRUE(r.seen("Do you want to continue (Y/N)? N"));
    EXPECT_FALSE(r.seen("Options:"));
}

TEST(menu, drawn_with_highlighted_letters_and_prompt_on_row_11)
{
    screenshot r = runmenu({});
    ASSERT_TRUE(r.script_ended);
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(r.row(i), menulines[i]) << "row " << i;
    EXPECT_EQ(r.row(11), prompt);
    EXPECT_EQ(r.currow, 11);
    // The prompt is 51 characters long, in columns 0 to 50. One blank follows, so the cursor waits
    // in column 52.
    EXPECT_EQ(r.curcol, 52);
    // Attributes are indexed by row, then column. "Options: A - " takes columns 0 to 12, which
    // puts the A of "Add" at 13 and its first plain letter at 14.
    uint8_t hl = r.attr[0][13];
    EXPECT_NE(hl, r.attr[0][14]) << "the A of Add is highlighted";
    // 0x07 is the normal light grey on black, and 0x0F the same with the intensity bit set.
    EXPECT_EQ(r.attr[0][14], 0x07);
    EXPECT_EQ(hl, 0x0F);
    // Columns 24 and 25 hold the caret and the letter of "^A"; both are bright, not just the
    // letter.
    EXPECT_EQ(r.attr[0][24], hl) << "^A";
    EXPECT_EQ(r.attr[0][25], hl);
    EXPECT_EQ(r.attr[8][35], hl) << "the drive letter of L";
}

TEST(menu, unknown_keys_say_what)
{
    // Enter has no default at the menu, Z and # are not among the options, and F1 stands for the
    // keys that have no character.
    for (const char *key : {"Enter", "Z", "#", "F1"}) {
        SCOPED_TRACE(key);
        screenshot r = runmenu({key});
        ASSERT_TRUE(r.script_ended);
        EXPECT_TRUE(r.contains("What? - hit any key")) << r.all();
    }
}

TEST(menu, guards_of_an_empty_catalogue)
{
    struct {
        int key;
        const char *name;
        const char *msg;
    } cases[] = {
        {'R', "R", "No disks in database"},           {ctl('N'), "Ctrl-N", "No disks in database"},
        {'N', "N", "No disks in database"},           {'V', "V", "No disks in database"},
        {ctl('V'), "Ctrl-V", "No disks in database"}, {'B', "B", "No files in database"},
        {'C', "C", "No files in database"},           {'F', "F", "No files in database"},
        {ctl('F'), "Ctrl-F", "No files in database"}, {'P', "P", "No files in database"},
        {'U', "U", "No files in database"},           {ctl('U'), "Ctrl-U", "No files in database"},
        {'W', "W", "No files in database"},
    };
    // A new session for each key keeps the catalogue empty and stops one message from being
    // mistaken for the next.
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        screenshot r = runmenu({c.name});
        ASSERT_TRUE(r.script_ended);
        EXPECT_TRUE(r.contains(c.msg)) << r.all();
    }
}

TEST(menu, lower_case_selects_the_same_command)
{
    screenshot upper = runmenu({"D"});
    screenshot lower = runmenu({"d"});
    // Whole screens are compared, so the statistics must agree too. The echoed letter cannot
    // differ, because the next prompt erases it.
    EXPECT_EQ(upper.all(), lower.all());
}

TEST(menu, statistics_stay_under_the_prompt)
{
    screenshot r = runmenu({"D"});
    ASSERT_TRUE(r.script_ended);
    EXPECT_EQ(r.row(0), menulines[0]) << "no redraw";
    EXPECT_EQ(r.row(11), prompt) << "the next prompt erases the echo";
    EXPECT_EQ(r.row(13), "         0  files          (3000 max)");
    // One subdirectory is counted even though there are no disks or files.
    EXPECT_EQ(r.row(14), "         1  subdirectories (600 max)");
    EXPECT_EQ(r.row(15), "         0  disks          (300 max)");
    // The number in front is left out of the check because it depends on the free heap.
    EXPECT_NE(r.row(16).find("  bytes of (contiguous) core remaining."), std::string::npos);
}

TEST(menu, next_key_clears_what_stood_below_the_prompt)
{
    // Enter is an unknown key here and brings up "What?", which Space dismisses. The statistics
    // must be gone after that.
    screenshot r = runmenu({"D", "Enter", "Space"});
    ASSERT_TRUE(r.script_ended);
    EXPECT_FALSE(r.contains("files          (3000 max)"));
}

TEST(menu, expert_mode_hides_the_menu)
{
    screenshot r = runmenu({"X"});
    ASSERT_TRUE(r.script_ended);
    EXPECT_EQ(r.row(0), prompt);
    EXPECT_EQ(r.row(1), "");
    EXPECT_EQ(r.currow, 0);
    // The second X, in lower case, switches expert mode off again, and the full menu returns with
    // its prompt back on row 11.
    screenshot back = runmenu({"X", "x"});
    EXPECT_EQ(back.row(0), menulines[0]);
    EXPECT_EQ(back.row(11), prompt);
}

TEST(menu, i_command_waits_for_a_key_unless_expert)
{
    struct {
        const char *what;
        std::vector<std::string> keys;
        bool waits; // "Hit any key for main menu..." before the next prompt
    } cases[] = {
        {"menu shown", {"I", "b", "c"}, true},
        {"expert mode", {"X", "I", "b", "c"}, false},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        screenshot r = runmenu(c.keys);
        ASSERT_TRUE(r.script_ended);
        // "b" and "c" answer the two drive questions; the lower-case "c" is echoed as C.
        EXPECT_TRUE(r.seen("Enter second disk drive to be used for diskette indexing? C"));
        EXPECT_EQ(r.seen("Hit any key for main menu..."), c.waits) << r.all();
        // Only the expert run is back at the prompt when its keys end. The other is still waiting
        // at the "main menu" pause, so its cursor is not checked.
        if (!c.waits) {
            EXPECT_EQ(r.row(0), prompt);
            EXPECT_EQ(r.currow, 0);
            EXPECT_EQ(r.curcol, 52);
        }
    }
}

TEST(menu, small_heap_warns_on_the_bottom_row)
{
    // Enough for the small default limits and a little more, so that less
    // than 4096 bytes stay free.
    size_t tables = 1000 * (sizeof(filerec) + 2) + 200 * (sizeof(char *) + 2) +
                    100 * sizeof(diskrec) + 512 + sizeof(specnode) + 64;
    // The 2000 bytes beyond the tables let the program start but stay under the 4096 that bring
    // the warning.
    screenshot r = runmenu({}, {{"ZORVHEAP", std::to_string(tables + 2000)}});
    ASSERT_TRUE(r.script_ended);
    // rfind with position 0 tests that the row begins with this text; the byte count after it is
    // not fixed.
    EXPECT_EQ(r.row(24).rfind("Warning, only ", 0), 0u) << r.all();
    EXPECT_NE(r.row(24).find(" bytes of core left"), std::string::npos);
}

TEST(quit, q_asks_with_default_yes)
{
    screenshot r = runmenu({"Q", "Enter"});
    EXPECT_FALSE(r.script_ended);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.seen("Return to DOS (Y/N)? Y"));
}

TEST(quit, q_answered_no_stays)
{
    screenshot r = runmenu({"Q", "n"});
    ASSERT_TRUE(r.script_ended);
    EXPECT_TRUE(r.contains("Return to DOS (Y/N)? N"));
    EXPECT_EQ(r.currow, 11);
}

TEST(quit, q_refuses_other_answers)
{
    // "k" is refused and the question stays open, so the "y" that follows still answers it and
    // ends the program.
    screenshot r = runmenu({"Q", "k", "y"});
    EXPECT_FALSE(r.script_ended);
    EXPECT_TRUE(r.seen("Y or N answer required: "));
}

TEST(quit, quick_quit_without_changes_leaves_at_once)
{
    screenshot r = runmenu({"Ctrl-Q"});
    EXPECT_FALSE(r.script_ended);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.seen("Return to DOS"));
}

TEST(quit, unsaved_disks_make_both_quits_ask_with_default_no)
{
    std::string dir = scratchdir("quit-unsaved");
    std::string img = fx::mkimage(dir, "d.img", "360K");
    fx::label(img, "DUMMY");
    auto env = idxfix::sessionenv("A=" + img);
    // With ZORVCNF set the instructions question is not asked, and the first key of tomenu() would
    // go to the wrong prompt.
    std::erase_if(env, [](const auto &e) { return e.first == "ZORVCNF"; });
    // ^A with one disk leaves an unsaved dummy entry in core.
    const std::vector<std::string> dummy = {"Ctrl-A", "Space", "x"};
    for (const char *key : {"Q", "Ctrl-Q"}) {
        SCOPED_TRACE(key);
        std::vector<std::string> keys = dummy;
        // Enter takes the default, which is N while data is unsaved, so the program must stay at
        // the menu.
        keys.insert(keys.end(), {key, "Enter"});
        screenshot stay = runmenu(keys, env);
        ASSERT_TRUE(stay.script_ended) << stay.all();
        EXPECT_TRUE(stay.contains("Warning: in core data has not been saved to disk"));
        EXPECT_TRUE(stay.contains("Return to DOS (Y/N)? N"));
        EXPECT_EQ(stay.currow, 11);

        // Same keys with the final Enter replaced by "y": the warning can be overridden, and the
        // exit status is still 0.
        keys.back() = "y";
        screenshot left = runmenu(keys, env);
        EXPECT_FALSE(left.script_ended);
        EXPECT_EQ(left.status, 0);
    }
}

TEST(shell, without_comspec_or_shell_fails_on_the_bottom_row)
{
    screenshot r = runmenu({"S"});
    ASSERT_TRUE(r.script_ended);
    // The script ends while this message waits for its key, so the "Loading" line is still on the
    // screen as well.
    EXPECT_EQ(r.row(24), "Unable to load COMMAND.COM - hit any key");
    EXPECT_TRUE(
        r.contains("Loading secondary copy of COMMAND.COM, type EXIT to return to ZORVELIN"));
}

TEST(shell, comspec_runs_and_the_menu_is_redrawn)
{
    std::string dir = scratchdir("shell");
    std::string script = dir + "/shell.sh";
    {
        // The inner block closes the stream before the session starts, so the script is complete
        // on disk and no longer open for writing when it is run.
        std::ofstream f(script);
        f << "#!/bin/sh\necho ran > \"" << dir << "/ran.txt\"\n";
    }
    chmod(script.c_str(), 0755);
    screenshot r = runmenu({"S"}, {{"COMSPEC", script}});
    ASSERT_TRUE(r.script_ended);
    // The file is the proof that the shell really ran; if it was never written, word stays empty
    // and the comparison fails.
    std::ifstream ran(dir + "/ran.txt");
    std::string word;
    ran >> word;
    EXPECT_EQ(word, "ran");
    EXPECT_EQ(r.row(0), menulines[0]);
    EXPECT_EQ(r.row(11), prompt);
}

TEST(menu, label_command_checks_the_first_indexing_drive)
{
    // Neither drive is given an image. "x" is refused at the retry question and "n" then cancels,
    // so the volume name is never asked for.
    screenshot r = runmenu({"L", "x", "n"}, {{"ZORVDRIVES", "A=;B="}});
    ASSERT_TRUE(r.script_ended);
    EXPECT_TRUE(r.seen("DOS error 8002h reading drive A:, is disk properly inserted?")) << r.all();
    EXPECT_TRUE(r.seen("Hit Y to retry, N to cancel operation: "));
    EXPECT_TRUE(r.contains("Y or N answer required: N"));
    EXPECT_FALSE(r.seen("Enter desired volume name"));
}
