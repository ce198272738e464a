// The sort-key dialogue on the headless console: the menu, key lists with
// directions, unsorted answers, the refusals that keep the old key list, and
// the reuse mode.
#include <gtest/gtest.h>

#include "tests/report/select_fix.h"

using selfix::run;

namespace
{

// Every file of the three disks, ID records left out, in table order.
void tableorder()
{
    // The loop below appends at nsel, so the count has to start from zero or the files would
    // follow an older selection.
    cat.nsel = 0;
    // An ID record has an empty name, and that is how it is told from a file and skipped.
    for (uint16_t i = 0; i < cat.nf; i++)
        if (cat.filetab[i].name[0]) cat.sellist[cat.nsel++] = i;
    // The two arrays run in parallel, a key and its direction at each index: size increasing, then
    // disk name decreasing. This is the "old" key list that the refusal tests look for afterwards
    // as "2: 5 -3".
    const uint16_t k[] = {5, 3};
    const int16_t d[] = {1, -1};
    setkeys(k, d, 2);
}

std::string keylist()
{
    // Writes the key list as the count followed by the signed keys. The keys are stored unsigned
    // with the sign kept in srt.dir, so a minus is put back for a negative direction: keys 5 and 3
    // with directions 1 and -1 give "2: 5 -3".
    std::string s = std::to_string(srt.nkeys) + ":";
    for (unsigned k = 0; k < srt.nkeys; k++)
        s += " " + std::string(srt.dir[k] < 0 ? "-" : "") + std::to_string(srt.key[k]);
    return s;
}

// The order tableorder sets up, expected whenever no sort took place.
const char *const unsorted = "COMMAND.COM README.DOC NOTES.BAK DATA1 TOOLS.ARC ARCE.COM PKX.EXE "
                             "DATA12 BIG.DAT ROGUE.EXE SAVE1.DAT";

} // namespace

TEST(getsort, menu_as_shown)
{
    auto o = run({"Enter"}, tableorder, [] { return getsort(0); });
    // Unlike the selection menu, this one begins with a blank row.
    std::vector<std::string> want = {
        "",
        "Available sorting options (change sign for decreasing order):",
        "   1 - filename        6 - date and time",
        "   2 - extension       7 - category",
        "   3 - disk name       8 - comment",
        "   4 - subdirectory    9 - .ARC file name",
        "   5 - size           10 - .ARC file extension",
        "Enter list of options separated by commas, RETURN for unsorted, ESC to abort:",
    };
    std::vector<std::string> shown = o.first;
    shown.resize(want.size());
    EXPECT_EQ(shown, want);
}

// A 0 counts only in first place: "0,1" leaves the files unsorted although both keys are stored,
// while "1,0,2" sorts by name and extension and passes over the 0. Repeated keys are accepted
// here, as in the last case, whose eleven keys are as many as the list holds.
TEST(getsort, key_lists)
{
    struct {
        const char *line; // "" for RETURN
        const char *order;
        const char *keys;
        bool sorting; // "Sorting..." shown
    } cases[] = {
        {"", unsorted, "1: 0", false},
        {"0", unsorted, "1: 0", false},
        {"0,1", unsorted, "2: 0 1", false},
        {"1,0,2",
         "ARCE.COM BIG.DAT COMMAND.COM DATA1 DATA12 NOTES.BAK PKX.EXE README.DOC ROGUE.EXE "
         "SAVE1.DAT TOOLS.ARC",
         "3: 1 0 2", true},
        {"-6",
         "BIG.DAT SAVE1.DAT TOOLS.ARC README.DOC DATA12 DATA1 ROGUE.EXE COMMAND.COM NOTES.BAK "
         "PKX.EXE ARCE.COM",
         "1: -6", true},
        {" 9  10,,1 ",
         "BIG.DAT COMMAND.COM DATA1 DATA12 NOTES.BAK README.DOC ROGUE.EXE SAVE1.DAT TOOLS.ARC "
         "ARCE.COM PKX.EXE",
         "3: 9 10 1", true},
        {"+3,-1",
         "SAVE1.DAT ROGUE.EXE TOOLS.ARC README.DOC PKX.EXE NOTES.BAK DATA1 COMMAND.COM ARCE.COM "
         "DATA12 BIG.DAT",
         "2: 3 -1", true},
        {"1,2,3,4,5,6,7,8,9,10,-1",
         "ARCE.COM BIG.DAT COMMAND.COM DATA1 DATA12 NOTES.BAK PKX.EXE README.DOC ROGUE.EXE "
         "SAVE1.DAT TOOLS.ARC",
         "11: 1 2 3 4 5 6 7 8 9 10 -1", true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> keys;
        // An empty line stands for a bare RETURN, so only the Enter key is sent. The dialogue
        // stores this as the single key 0.
        if (*c.line) keys.push_back(c.line);
        keys.push_back("Enter");
        auto o = run(
            keys, tableorder, [] { return getsort(0); }, keylist);
        EXPECT_EQ(o.rc, 0);
        EXPECT_EQ(o.selected, c.order);
        EXPECT_EQ(o.extra, c.keys);
        EXPECT_EQ(o.shot.seen("Sorting..."), c.sorting) << o.shot.all();
        EXPECT_FALSE(o.shot.script_ended);
    }
}

// All three results are checked together: return code 1, the order of the files and the key list.
// A line that is good up to its last item, such as "1,2,11", must not leave its first keys in
// place.
TEST(getsort, refusals_keep_the_old_keys_and_order)
{
    // The message for "1,2x,-" names the third item, so 2x passes as a number. Key 11 exists for
    // the sort itself but cannot be typed, with either sign. Twelve keys are one more than the
    // list holds.
    struct {
        const char *line;
        const char *message;
    } cases[] = {
        {"12", "Illegal sort option 12 - hit any key"},
        {"-11", "Illegal sort option -11 - hit any key"},
        {"1,2,11", "Illegal sort option 11 - hit any key"},
        {"x", "Error, bad sort option X - hit any key"},
        {"1,2x,-", "Error, bad sort option - - hit any key"},
        {"1,2,3,4,5,6,7,8,9,10,1,2", "Too many sort keys - hit any key"},
        {", ,", "What? - hit any key"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.line);
        auto o = run(
            {c.line, "Enter", "k"}, tableorder, [] { return getsort(0); }, keylist);
        EXPECT_EQ(o.rc, 1);
        EXPECT_EQ(o.selected, unsorted);
        EXPECT_EQ(o.extra, "2: 5 -3");
        EXPECT_TRUE(o.shot.contains(c.message)) << o.shot.all();
        EXPECT_EQ(o.bells.find('!'), o.bells.size() - 2) << o.bells; // with the message
        EXPECT_FALSE(o.shot.seen("Sorting..."));
    }
}

TEST(getsort, escape_abandons)
{
    // The line already holds a valid key list when ESC comes, so the test shows that typed text
    // has no effect until Enter.
    auto o = run(
        {"1,2", "Esc"}, tableorder, [] { return getsort(0); }, keylist);
    EXPECT_EQ(o.rc, 1);
    EXPECT_EQ(o.selected, unsorted);
    EXPECT_EQ(o.extra, "2: 5 -3");
    EXPECT_TRUE(o.shot.contains("*** Command aborted ***"));
}

TEST(getsort, reuse_sorts_by_the_current_keys_without_asking)
{
    // As the duplicates report does it: its preset, then the sort.
    auto o = run({}, tableorder, [] {
        // Six keys, all increasing, with the name first. No two files here share a name, so the
        // later keys never decide and the result is plain name order.
        const uint16_t k[] = {1, 2, 6, 5, 3, 4};
        const int16_t d[] = {1, 1, 1, 1, 1, 1};
        setkeys(k, d, 6);
        return getsort(1);
    });
    EXPECT_EQ(o.rc, 0);
    EXPECT_EQ(o.selected, "ARCE.COM BIG.DAT COMMAND.COM DATA1 DATA12 NOTES.BAK PKX.EXE "
                          "README.DOC ROGUE.EXE SAVE1.DAT TOOLS.ARC");
    // Row 0 shows that neither a menu nor a prompt came before the sort.
    EXPECT_EQ(o.shot.row(0), "Sorting...");
    EXPECT_FALSE(o.shot.seen("Available sorting options"));

    // Without a preset, the keys from tableorder apply: size increasing, then disk name
    // decreasing, which puts BIG.DAT last.
    auto kept = run({}, tableorder, [] { return getsort(1); });
    EXPECT_EQ(kept.selected, "DATA12 DATA1 NOTES.BAK README.DOC SAVE1.DAT ARCE.COM PKX.EXE "
                             "TOOLS.ARC COMMAND.COM ROGUE.EXE BIG.DAT");
}
