// The selection dialogue on the headless console over a catalogue of three
// disks: every option with its questions, the option-line refusals, the
// abandoned questions, the reuse mode, and the values released afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "tests/report/select_fix.h"
#include "platform/sys/heap.h"

using selfix::exceptions;
using selfix::run;

namespace
{

// Every record of the fixture catalogue in table order, so a name's position here is its index:
// <WORK> is 0, TOOLS.ARC 6 and ROGUE.EXE 13. The tests below rely on those numbers when they write
// to cat.filetab or cat.sellist directly. Angle brackets mark the ID records of disks and
// subdirectories, and ARCE.COM and PKX.EXE are the members of TOOLS.ARC.
const char *const everything = "<WORK> COMMAND.COM README.DOC NOTES.BAK DATA1 <\\UTIL> TOOLS.ARC "
                               "ARCE.COM PKX.EXE <WORKS> DATA12 BIG.DAT <GAMES> ROGUE.EXE "
                               "<\\SAVE> SAVE1.DAT";
// The same order without the five ID records, which is what an unrestricted selection leaves once
// skipid is set.
const char *const nofiles = "COMMAND.COM README.DOC NOTES.BAK DATA1 TOOLS.ARC ARCE.COM PKX.EXE "
                            "DATA12 BIG.DAT ROGUE.EXE SAVE1.DAT";

// Used as a setup, so that a case about files can leave the bracketed records out of its expected
// list.
void skipids()
{
    sel.skipid = 1;
}

// One scripted dialogue. Each entry of keys is either text typed as it stands, such as "*.com", or
// a named key such as "Enter" or "Esc". The selected text must match in full, so both a missing
// record and an extra one fail, and so does a different order.
struct selcase {
    const char *what;
    std::vector<std::string> keys;
    const char *selected;
    // A plain function pointer, so a lambda given here cannot capture anything. It has to work on
    // the globals such as sel, cfg and cat.
    void (*setup)() = nullptr;
};

// Checks a dialogue that is meant to succeed. Besides the selected records it checks that the
// answers were released and that the pass over the catalogue was announced.
void expectselected(const selcase &c)
{
    SCOPED_TRACE(c.what);
    auto o = run(c.keys, c.setup);
    EXPECT_EQ(o.rc, 0) << o.shot.all();
    EXPECT_EQ(o.selected, c.selected);
    EXPECT_TRUE(o.freed);
    // Fails when the dialogue asked for more keys than the case supplies, which is how an
    // unexpected extra question shows up.
    EXPECT_FALSE(o.shot.script_ended) << o.shot.all();
    EXPECT_TRUE(o.shot.seen("Selecting...")) << o.shot.all();
}

} // namespace

TEST(getsel, option_menu_and_line_as_shown)
{
    auto o = run({"Enter"});
    // Rows 0 to 6 hold the menu and its prompt, and row 7 is where the option line is typed. Row 8
    // is still blank in this first screen. It holds "Selecting..." only in the final one, because
    // a bare RETURN asks no further question.
    std::vector<std::string> want = {
        "Available selection options (11 through 15 are rejection options):",
        "   (1)1 - file names and extensions 6 - date range",
        "   (1)2 - subdirectory name         7 - size range",
        "   (1)3 - disk name                 8 - exclude configured exceptions",
        "   (1)4 - comment                   9 - exclude ARC file members",
        "   (1)5 - category                 10 - only ARC files and members",
        "Enter list of desired options, 0 or RETURN for all files, ESC to abort:",
        "",
        "",
    };
    std::vector<std::string> shown = o.first;
    // Only the rows listed above are compared. A shorter screen is padded with empty strings, so
    // it gives a readable mismatch and no read past the end.
    shown.resize(want.size());
    EXPECT_EQ(shown, want);
    EXPECT_EQ(o.shot.row(8), "Selecting...");
}

// Options combine by AND, while the specs within one name list combine by OR: "*.com" and
// "rogue.*" together give three files. Options 11 to 15 ask for the same things as 1 to 5 but drop
// what matches. RETURN differs between the two groups: at 4 it selects the files without a
// comment, at 14 it rejects nothing.
TEST(getsel, selects_by_each_option)
{
    // The size cases fit together. BIG.DAT is above the default maximum of 1000000, so it appears
    // only when 2000000 is typed. ESC at the minimum size keeps 0 and goes on, where ESC at the
    // other questions aborts. In the conjunction, "1 3,,7" is split at blanks and repeated commas
    // alike. Then w* leaves the disks WORK and WORKS, the minimum of 1000 drops NOTES.BAK, DATA1
    // and DATA12, and the untouched maximum drops BIG.DAT.
    const selcase cases[] = {
        {"RETURN: every record", {"Enter"}, everything},
        {"0 with skipid: no ID records", {"0", "Enter"}, nofiles, skipids},
        {"0 combined with 9",
         {"0,9", "Enter"},
         "<WORK> COMMAND.COM README.DOC NOTES.BAK DATA1 <\\UTIL> TOOLS.ARC <WORKS> DATA12 BIG.DAT "
         "<GAMES> ROGUE.EXE <\\SAVE> SAVE1.DAT"},
        {"1 *.COM", {"1", "Enter", "*.com", "Enter", "Enter"}, "COMMAND.COM ARCE.COM"},
        {"1 two file names",
         {"1", "Enter", "*.com", "Enter", "rogue.*", "Enter", "Enter"},
         "COMMAND.COM ARCE.COM ROGUE.EXE"},
        {"1 * matches only names without extension",
         {"1", "Enter", "*", "Enter", "Enter"},
         "DATA1 DATA12"},
        {"1 DATA? takes the shorter name only", {"1", "Enter", "DATA?", "Enter", "Enter"}, "DATA1"},
        {"1 *.* matches ID records", {"1", "Enter", "*.*", "Enter", "Enter"}, everything},
        {"1 *.* with skipid", {"1", "Enter", "*.*", "Enter", "Enter"}, nofiles, skipids},
        {"2 a subdirectory, members by their .ARC file",
         {"2", "Enter", "\\util", "Enter"},
         "<\\UTIL> TOOLS.ARC ARCE.COM PKX.EXE"},
        {"2 ROOT",
         {"2", "Enter", "root", "Enter"},
         "<WORK> COMMAND.COM README.DOC NOTES.BAK DATA1 <WORKS> DATA12 BIG.DAT <GAMES> "
         "ROGUE.EXE"},
        {"2 a substring pattern", {"2", "Enter", "*SAV", "Enter"}, "<\\SAVE> SAVE1.DAT"},
        {"3 a whole name",
         {"3", "Enter", "work", "Enter"},
         "<WORK> COMMAND.COM README.DOC NOTES.BAK DATA1 <\\UTIL> TOOLS.ARC ARCE.COM PKX.EXE"},
        {"3 a prefix",
         {"3", "Enter", "WO*", "Enter"},
         "<WORK> COMMAND.COM README.DOC NOTES.BAK DATA1 <\\UTIL> TOOLS.ARC ARCE.COM PKX.EXE "
         "<WORKS> DATA12 BIG.DAT"},
        {"3 a substring", {"3", "Enter", "*MES", "Enter"}, "<GAMES> ROGUE.EXE <\\SAVE> SAVE1.DAT"},
        {"4 RETURN: files without a comment",
         {"4", "Enter", "Enter"},
         "<WORK> COMMAND.COM NOTES.BAK DATA1 ARCE.COM <WORKS> DATA12 BIG.DAT <GAMES> ROGUE.EXE "
         "<\\SAVE>"},
        {"4 *: files with one",
         {"4", "Enter", "*", "Enter"},
         "README.DOC <\\UTIL> TOOLS.ARC PKX.EXE SAVE1.DAT"},
        {"4 a substring of the comment", {"4", "Enter", "*BAK", "Enter"}, "README.DOC"},
        {"5 a category, case ignored", {"5", "Enter", "games", "Enter"}, "ROGUE.EXE"},
        {"5 RETURN: files without a category",
         {"5", "Enter", "Enter"},
         "<WORK> COMMAND.COM NOTES.BAK DATA1 <\\UTIL> ARCE.COM PKX.EXE <WORKS> DATA12 BIG.DAT "
         "<GAMES> <\\SAVE> SAVE1.DAT"},
        {"6 1988, bounds inclusive",
         {"6", "Enter", "1/1/88", "Enter", "12/31/88", "Enter"},
         "COMMAND.COM README.DOC DATA1 DATA12 ROGUE.EXE"},
        {"6 a four-digit year",
         {"6", "Enter", "1/1/1989", "Enter", "1/1/1990", "Enter"},
         "TOOLS.ARC BIG.DAT SAVE1.DAT"},
        {"7 RETURN twice: 0 to 1000000",
         {"7", "Enter", "Enter", "Enter"},
         "<WORK> COMMAND.COM README.DOC NOTES.BAK DATA1 <\\UTIL> TOOLS.ARC ARCE.COM PKX.EXE "
         "<WORKS> DATA12 <GAMES> ROGUE.EXE <\\SAVE> SAVE1.DAT"},
        {"7 a range, bounds inclusive",
         {"7", "Enter", "300", "Enter", "3000", "Enter"},
         "README.DOC NOTES.BAK ARCE.COM SAVE1.DAT"},
        {"7 ESC keeps the defaults",
         {"7", "Enter", "Esc", "2000000", "Enter"},
         "<WORK> COMMAND.COM README.DOC NOTES.BAK DATA1 <\\UTIL> TOOLS.ARC ARCE.COM PKX.EXE "
         "<WORKS> DATA12 BIG.DAT <GAMES> ROGUE.EXE <\\SAVE> SAVE1.DAT"},
        {"8 configured exceptions",
         {"8", "Enter"},
         "COMMAND.COM README.DOC DATA1 TOOLS.ARC ARCE.COM DATA12 BIG.DAT ROGUE.EXE SAVE1.DAT",
         [] {
             // Both setups are needed. With the ID records gone, the expected list differs from
             // nofiles only by NOTES.BAK and PKX.EXE, the two files the configured patterns cover.
             skipids();
             exceptions();
         }},
        {"9 no members",
         {"9", "Enter"},
         "COMMAND.COM README.DOC NOTES.BAK DATA1 TOOLS.ARC DATA12 BIG.DAT ROGUE.EXE SAVE1.DAT",
         skipids},
        {"10 .ARC files and members", {"10", "Enter"}, "TOOLS.ARC ARCE.COM PKX.EXE"},
        {"9,10 the .ARC files themselves", {"9, 10", "Enter"}, "TOOLS.ARC"},
        {"10 a .ZIP file and its members",
         {"10", "Enter"},
         "TOOLS.ZIP ARCE.COM PKX.EXE",
         [] { strcpy(cat.filetab[6].ext, "ZIP"); }},
        {"10 a .ZIP file when ZORVARCHIVES names only ARC: its members",
         {"10", "Enter"},
         "ARCE.COM PKX.EXE",
         [] {
             // Record 6 is TOOLS.ARC, renamed here to TOOLS.ZIP before the dialogue starts. Its
             // members stay attached to it, since nothing else in the table changes.
             strcpy(cat.filetab[6].ext, "ZIP");
             // With ARC as the only archive extension, TOOLS.ZIP counts as an ordinary file and
             // option 10 leaves it out. Its members are still selected, so membership does not
             // depend on the extension of the file that holds them. The last argument replaces a
             // value already set in the environment.
             setenv("ZORVARCHIVES", "ARC", 1);
         }},
        {"11 file names to reject",
         {"11", "Enter", "*.com", "Enter", "*", "Enter", "Enter"},
         "README.DOC NOTES.BAK TOOLS.ARC PKX.EXE BIG.DAT ROGUE.EXE SAVE1.DAT",
         skipids},
        {"12 reject a subdirectory",
         {"12", "Enter", "\\UTIL", "Enter"},
         "COMMAND.COM README.DOC NOTES.BAK DATA1 DATA12 BIG.DAT ROGUE.EXE SAVE1.DAT",
         skipids},
        {"13 reject a disk",
         {"13", "Enter", "works", "Enter"},
         "COMMAND.COM README.DOC NOTES.BAK DATA1 TOOLS.ARC ARCE.COM PKX.EXE ROGUE.EXE SAVE1.DAT",
         skipids},
        {"14 RETURN rejects nothing", {"14", "Enter", "Enter"}, nofiles, skipids},
        {"14 * rejects files with a comment",
         {"14", "Enter", "*", "Enter"},
         "COMMAND.COM NOTES.BAK DATA1 ARCE.COM DATA12 BIG.DAT ROGUE.EXE",
         skipids},
        {"15 reject a category",
         {"15", "Enter", "UTIL*", "Enter"},
         "COMMAND.COM README.DOC NOTES.BAK DATA1 ARCE.COM PKX.EXE DATA12 BIG.DAT ROGUE.EXE "
         "SAVE1.DAT",
         skipids},
        {"a conjunction: 1, 3 and 7",
         {"1 3,,7", "Enter", "*.*", "Enter", "Enter", "w*", "Enter", "1000", "Enter", "Enter"},
         "COMMAND.COM README.DOC TOOLS.ARC ARCE.COM PKX.EXE",
         skipids},
    };
    for (const selcase &c : cases)
        expectselected(c);
}

TEST(getsel, questions_as_shown)
{
    struct {
        const char *line;
        std::vector<std::string> answers;
        std::vector<const char *> shown; // rows after the option line, in order
    } cases[] = {
        {"1",
         {"x", "Enter", "Enter"},
         {"Enter file selection specs (one per line):", "Filespec: X", "Filespec:"}},
        {"2", {"\\x", "Enter"}, {"Enter subdirectory name (with leading \\): \\X"}},
        {"3", {"x", "Enter"}, {"Enter disk name: X"}},
        {"4", {"x", "Enter"}, {"Enter comment (* matches any, return matches none): X"}},
        {"5", {"x", "Enter"}, {"Enter category (* matches any, return matches none): X"}},
        {"6",
         {"1/1/80", "Enter", "1/2/80", "Enter"},
         {"Enter earliest date (MM/DD/YY): 1/1/80", "Enter latest date (MM/DD/YY): 1/2/80"}},
        // The prompt ends in ": " and getnum writes its own ": " and the default.
        {"7",
         {"5", "Enter", "Enter"},
         {"Enter minimum file size: : 5", "Enter maximum file size: : 1000000"}},
        {"7",
         {"Enter", "Enter"},
         {"Enter minimum file size: : 0", "Enter maximum file size: : 1000000"}},
        {"8", {}, {"Configured exceptions will be excluded"}},
        {"9", {}, {"Members of ARC files will be excluded"}},
        {"10", {}, {"Only ARC files and members will be included"}},
        {"11",
         {"x", "Enter", "Enter"},
         {"Enter file rejection specs (one per line):", "Filespec: X", "Filespec:"}},
        {"12", {"\\x", "Enter"}, {"Enter subdirectory rejection name (with leading \\):", "\\X"}},
        {"13", {"x", "Enter"}, {"Enter disk rejection name: X"}},
        {"14",
         {"x", "Enter"},
         {"Enter comment to reject (* matches any, return matches none):", "X"}},
        {"15",
         {"x", "Enter"},
         {"Enter category to reject (* matches any, return matches none):", "X"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> keys = {c.line, "Enter"};
        keys.insert(keys.end(), c.answers.begin(), c.answers.end());
        keys.push_back("k"); // the key for "No files match" where nothing is left
        auto o = run(keys);
        int r = 8;
        for (const char *want : c.shown)
            EXPECT_EQ(o.shot.row(r++), want) << o.shot.all();
        EXPECT_EQ(o.shot.row(r), "Selecting...") << o.shot.all();
        EXPECT_TRUE(o.freed);
    }
}

// The cases also fix the order of the checks. The long row of zeros is called too many and not a
// duplicate, so the items are counted before they are compared. "1,A3" is refused although no
// answer for option 1 is scripted, so every item is read as a number before the first question is
// asked.
TEST(getsel, option_line_refusals)
{
    // A minus sign belongs to the number, so -3 is illegal, while a lone "-" has no digits and is
    // a bad option. 99999 is held at 32767 and reported as that. A line of separators alone gives
    // no options at all and gets "What?".
    struct {
        const char *line;
        const char *message; // "" for none
    } cases[] = {
        {"0 0", "Duplicate selection option 0 - hit any key"},
        {"16", "Illegal selection option 16 - hit any key"},
        {"-3", "Illegal selection option -3 - hit any key"},
        {"99999,2", "Illegal selection option 32767 - hit any key"},
        {"x", "Error, bad selection option X - hit any key"},
        {"1,A3", "Error, bad selection option A3 - hit any key"},
        {"-", "Error, bad selection option - - hit any key"},
        {"0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "Too many selection options - hit any key"},
        {", ,,", "What? - hit any key"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.line);
        // The previous selection stays when the dialogue stops before the pass.
        auto o = run({c.line, "Enter", "k"}, [] {
            // Record 13 is ROGUE.EXE. A selection of just this one record makes it plain whether a
            // refused line has touched the list.
            cat.nsel = 1;
            cat.sellist[0] = 13;
        });
        EXPECT_EQ(o.rc, 1);
        EXPECT_EQ(o.selected, "ROGUE.EXE");
        EXPECT_TRUE(o.shot.contains(c.message)) << o.shot.all();
        // The first bell mark is expected next to last in the log, so a bell rung any earlier
        // would fail here.
        EXPECT_EQ(o.bells.find('!'), o.bells.size() - 2) << o.bells; // with the message
        EXPECT_FALSE(o.shot.seen("Selecting..."));
        EXPECT_FALSE(o.shot.seen("Enter subdirectory name")); // a refused 2 asks nothing
        EXPECT_TRUE(o.freed);
    }
}

TEST(getsel, a_later_option_refused_after_earlier_questions)
{
    // A duplicate is noticed only when its turn comes. The first 1 has its name list read in full,
    // with *.* and then an empty line to end it, before the second 1 is refused.
    auto once = run({"1,1", "Enter", "*.*", "Enter", "Enter", "k"});
    EXPECT_EQ(once.rc, 1);
    EXPECT_TRUE(once.shot.contains("Duplicate selection option 1 - hit any key"))
        << once.shot.all();
    // Shows that the question for the first 1 really was asked before the refusal.
    EXPECT_EQ(once.shot.row(8), "Enter file selection specs (one per line):");
    EXPECT_FALSE(once.shot.seen("Selecting..."));
    EXPECT_TRUE(once.freed);

    // Questions follow the order typed, not the numeric order: the disk for 3, then the names for
    // 1, and then the second 3 is refused.
    auto o = run({"3,1,3", "Enter", "work", "Enter", "*.*", "Enter", "Enter", "k"});
    EXPECT_EQ(o.rc, 1);
    EXPECT_TRUE(o.shot.contains("Duplicate selection option 3 - hit any key")) << o.shot.all();
    EXPECT_TRUE(o.freed); // the disk pattern and the name list read before are released
}

// Two ways out are covered: ESC, which shows the abort message, and an empty answer to a question
// that needs one, which says nothing. Both return 1 and keep the old selection. An empty comment
// or category is not among the cases, since RETURN is a valid answer there.
TEST(getsel, abandoned_questions_stop_quietly)
{
    struct {
        const char *what;
        std::vector<std::string> keys;
        // This flag is the only difference expected between ESC and an empty answer. The other
        // checks are the same for every case.
        bool aborted; // "*** Command aborted ***" shown
    } cases[] = {
        {"ESC at the option line", {"1", "Esc"}, true},
        {"empty name list", {"1", "Enter", "Enter"}, false},
        {"ESC in the name list", {"1", "Enter", "a.b", "Enter", "Esc"}, true},
        {"empty subdirectory", {"2", "Enter", "Enter"}, false},
        {"ESC at the subdirectory", {"2", "Enter", "Esc"}, true},
        {"empty disk name", {"3", "Enter", "Enter"}, false},
        {"ESC at the comment", {"4", "Enter", "Esc"}, true},
        {"ESC at the category", {"5", "Enter", "ab", "Esc"}, true},
        {"empty earliest date", {"6", "Enter", "Enter"}, false},
        {"empty latest date", {"6", "Enter", "1/1/88", "Enter", "Enter"}, false},
        {"ESC at the latest date", {"6", "Enter", "1/1/88", "Enter", "Esc"}, true},
        {"empty reject list", {"11", "Enter", "Enter"}, false},
        {"empty subdirectory to reject", {"12", "Enter", "Enter"}, false},
        {"empty disk to reject", {"13", "Enter", "Enter"}, false},
        {"ESC at the comment to reject", {"14", "Enter", "Esc"}, true},
        {"ESC at the category to reject", {"15", "Enter", "Esc"}, true},
        {"ESC after earlier answers",
         {"4,3,1", "Enter", "*", "Enter", "WO*", "Enter", "Esc"},
         true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto o = run(c.keys, [] {
            // As for the refused lines, the earlier selection is ROGUE.EXE alone, and it must
            // survive even when some questions had been answered before the dialogue was left.
            cat.nsel = 1;
            cat.sellist[0] = 13;
        });
        EXPECT_EQ(o.rc, 1);
        EXPECT_EQ(o.selected, "ROGUE.EXE");
        // No script here ends with a spare key, so a dialogue that stopped to wait for one would
        // run out of keys and fail.
        EXPECT_FALSE(o.shot.script_ended) << o.shot.all();
        EXPECT_EQ(o.shot.seen("*** Command aborted ***"), c.aborted) << o.shot.all();
        EXPECT_FALSE(o.shot.seen("hit any key")) << o.shot.all();
        EXPECT_EQ(o.bells.find('!'), std::string::npos);
        EXPECT_TRUE(o.freed);
    }
}

// Differs from a refusal in two ways: no bell rings, and the selection ends up empty, because the
// pass over the catalogue has already taken place.
TEST(getsel, nothing_matching_is_told_without_a_bell)
{
    // Option 3 keeps only the disk WORK and option 13 rejects the same disk, so nothing can
    // satisfy both. The last key answers the wait after the message.
    auto o = run({"3,13", "Enter", "work", "Enter", "work", "Enter", "k"});
    EXPECT_EQ(o.rc, 1);
    EXPECT_EQ(o.selected, "");
    EXPECT_TRUE(o.shot.contains("No files match selection criteria - hit any key")) << o.shot.all();
    EXPECT_EQ(o.bells.find('!'), std::string::npos);
    EXPECT_FALSE(o.shot.script_ended);
    EXPECT_TRUE(o.freed);
}

TEST(getsel, a_date_that_cannot_be_read_is_asked_again)
{
    // One kind of mistake each: no year, a month above 12, dots for slashes, a day above 31, text
    // after the date and a year of three digits.
    for (const char *bad : {"1/1", "13/1/88", "1.1.88", "1/32/88", "1/1/88x", "1/1/123"}) {
        SCOPED_TRACE(bad);
        // After the refusal the same date is given for both ends. Since the bounds are inclusive
        // this is a range of one day, and COMMAND.COM is the only file dated 1/1/88.
        auto o = run({"6", "Enter", bad, "Enter", "1/1/88", "Enter", "1/1/88", "Enter"});
        EXPECT_EQ(o.rc, 0);
        EXPECT_EQ(o.selected, "COMMAND.COM");
        EXPECT_TRUE(o.shot.seen("Must enter a date as MM/DD/YY (or just hit return to abort)"))
            << o.shot.all();
        // The refused question keeps row 8 and the message comes after it, so the repeated
        // question is on row 10.
        EXPECT_EQ(o.shot.row(10), std::string("Enter earliest date (MM/DD/YY): ") + "1/1/88")
            << o.shot.all();
        EXPECT_TRUE(o.freed);
    }
}

TEST(getsel, reuse_asks_only_the_values_of_the_remembered_options)
{
    // As ^F runs it: the options reset to 1, then only the file names.
    auto o = run({"ROGUE.*", "Enter", "Enter"}, nullptr, [] {
        selreset();
        return getsel(1);
    });
    EXPECT_EQ(o.rc, 0);
    EXPECT_EQ(o.selected, "ROGUE.EXE");
    // With no menu and no option line in reuse mode, the first question is at the top of the
    // screen.
    EXPECT_EQ(o.shot.row(0), "Enter file selection specs (one per line):");
    EXPECT_FALSE(o.shot.seen("Available selection options"));
    EXPECT_TRUE(o.freed);

    // The options typed at the first call come back at the second.
    auto twice = run({"3 9", "Enter", "games", "Enter", "work", "Enter"}, nullptr,
                     [] { return getsel(0) || getsel(1); });
    // The two calls are joined by ||, so the second runs only if the first returned 0, and a
    // result of 0 means that both succeeded.
    EXPECT_EQ(twice.rc, 0);
    // The options 3 and 9 are remembered but the answer is not. The first call took the disk GAMES
    // and the second asks again and gets WORK, with the members of TOOLS.ARC left out by option 9.
    EXPECT_EQ(twice.selected, "<WORK> COMMAND.COM README.DOC NOTES.BAK DATA1 <\\UTIL> TOOLS.ARC");
    EXPECT_TRUE(twice.shot.seen("Members of ARC files will be excluded"));
    EXPECT_TRUE(twice.freed);
}

TEST(getsel, reuse_with_no_options_says_what)
{
    auto o = run({"k"}, nullptr, [] {
        // Reuse mode never reads an option line, so an empty remembered list ends in the same
        // "What?" as a line of separators, and no question is asked.
        sel.nopts = 0;
        return getsel(1);
    });
    EXPECT_EQ(o.rc, 1);
    EXPECT_TRUE(o.shot.contains("What? - hit any key")) << o.shot.all();
    EXPECT_FALSE(o.shot.seen("Selecting..."));
}

// A failed allocation must end like an abandoned question: return 1, no pass over the catalogue,
// and nothing left behind.
TEST(getsel, out_of_memory_in_a_question_abandons)
{
    // Room for the option line, the disk name and two name lines (a text of
    // 13 bytes and a node of 24 each): the third node fails.
    auto o =
        run({"3,1", "Enter", "work", "Enter", "a.b", "Enter", "c.d", "Enter", "e.f", "Enter", "k"},
            nullptr, [] {
                // The limit is set from what is in use at this moment, so the fixture's own
                // allocations do not count against it. It has to come before getsel, whose
                // allocations are the ones to be limited.
                heap_setbudget(heap_inuse() + 90);
                return getsel(0);
            });
    EXPECT_EQ(o.rc, 1);
    EXPECT_TRUE(o.shot.seen("Out of memory in GET_LIST")) << o.shot.all();
    EXPECT_FALSE(o.shot.seen("Selecting..."));
    // The disk pattern and the names stored before the failure must be released too, not just the
    // line that failed.
    EXPECT_TRUE(o.freed);
}
