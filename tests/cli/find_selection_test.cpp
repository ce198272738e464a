// zorv find's flags against the selection dialogue: for each of the fifteen
// options and some combinations, the dialogue and the flags on the same
// catalogue select the same records and zorv writes the lines the listing
// code writes for them.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/cli/clifix.h"
#include "platform/sys/heap.h"

namespace
{

using selfix::exceptions;

struct findcase {
    const char *what;
    std::vector<std::string> keys; // the selection dialogue's answers
    std::string flags;             // zorv find's
    void (*setup)() = nullptr;
};

void expectsame(const findcase &c, int n)
{
    SCOPED_TRACE(c.what);
    std::string dir = scratchdir("cli-find-" + std::to_string(n));
    clifix::menuside m = clifix::menu(dir, c.keys, c.setup, [] {
        int rc = getsel(0);
        return rc == 0 ? clifix::listing(0) : std::string();
    });
    ASSERT_FALSE(m.text.empty()) << "the dialogue selected nothing: " << m.selected;
    clifix::zrun z = clifix::zorv("find -c T.CNF -d T.DIR " + c.flags, dir);
    EXPECT_EQ(z.status, 0) << z.err;
    EXPECT_EQ(z.out, clifix::nocr(m.text)) << "dialogue: " << m.selected;
    EXPECT_EQ(z.err, "");
}

} // namespace

TEST(zorv_find, flags_select_as_the_dialogue_does)
{
    const findcase cases[] = {
        {"no option: every record", {"Enter"}, ""},
        {"1 one spec", {"1", "Enter", "*.com", "Enter", "Enter"}, "'*.com'"},
        {"1 two specs",
         {"1", "Enter", "*.com", "Enter", "rogue.*", "Enter", "Enter"},
         "'*.com' 'rogue.*'"},
        {"1 * only names without extension", {"1", "Enter", "*", "Enter", "Enter"}, "'*'"},
        {"1 DATA? takes the shorter name", {"1", "Enter", "DATA?", "Enter", "Enter"}, "'DATA?'"},
        {"1 *.* ID records too", {"1", "Enter", "*.*", "Enter", "Enter"}, "'*.*'"},
        {"2 a subdirectory, members by their .ARC file",
         {"2", "Enter", "\\util", "Enter"},
         "--dir '\\util'"},
        {"2 ROOT", {"2", "Enter", "root", "Enter"}, "--dir root"},
        {"2 substring", {"2", "Enter", "*SAV", "Enter"}, "--dir '*SAV'"},
        {"3 a whole name", {"3", "Enter", "work", "Enter"}, "--disk work"},
        {"3 a prefix", {"3", "Enter", "WO*", "Enter"}, "--disk 'WO*'"},
        {"3 a substring", {"3", "Enter", "*MES", "Enter"}, "--disk '*MES'"},
        {"4 empty: no comment", {"4", "Enter", "Enter"}, "--comment ''"},
        {"4 *: a comment", {"4", "Enter", "*", "Enter"}, "--comment '*'"},
        {"4 substring", {"4", "Enter", "*BAK", "Enter"}, "--comment '*BAK'"},
        {"5 a category, case ignored", {"5", "Enter", "games", "Enter"}, "--category games"},
        {"5 empty: no category", {"5", "Enter", "Enter"}, "--category ''"},
        {"6 1988 inclusive",
         {"6", "Enter", "1/1/88", "Enter", "12/31/88", "Enter"},
         "--date 1/1/88..12/31/88"},
        {"6 ISO dates",
         {"6", "Enter", "1/1/88", "Enter", "12/31/88", "Enter"},
         "--date 1988-01-01..1988-12-31"},
        {"6 an open end",
         {"6", "Enter", "1/1/1989", "Enter", "12/31/2107", "Enter"},
         "--date 1989-01-01.."},
        {"7 a range", {"7", "Enter", "300", "Enter", "3000", "Enter"}, "--size 300..3000"},
        {"7 the defaults", {"7", "Enter", "Enter", "Enter"}, "--size 0..1000000"},
        {"7 an open start", {"7", "Enter", "Enter", "5000", "Enter"}, "--size ..5000"},
        {"8 configured exceptions", {"8", "Enter"}, "--no-exceptions", exceptions},
        {"9 no members", {"9", "Enter"}, "--no-members"},
        {"10 archives and members", {"10", "Enter"}, "--archives"},
        {"9,10 the archives themselves", {"9,10", "Enter"}, "--no-members --archives"},
        {"11 names to reject",
         {"11", "Enter", "*.com", "Enter", "*", "Enter", "Enter"},
         "--not-name '*.com' --not-name '*'"},
        {"12 reject a subdirectory", {"12", "Enter", "\\UTIL", "Enter"}, "--not-dir '\\UTIL'"},
        {"13 reject a disk", {"13", "Enter", "works", "Enter"}, "--not-disk works"},
        {"14 empty rejects nothing", {"14", "Enter", "Enter"}, "--not-comment ''"},
        {"14 * rejects commented files", {"14", "Enter", "*", "Enter"}, "--not-comment '*'"},
        {"15 reject a category", {"15", "Enter", "UTIL*", "Enter"}, "--not-category 'UTIL*'"},
        {"1, 3 and 7",
         {"1 3,,7", "Enter", "*.*", "Enter", "Enter", "w*", "Enter", "1000", "Enter", "Enter"},
         "'*.*' --disk 'w*' --size 1000..1000000"},
        {"2, 13 and 14",
         {"2,13,14", "Enter", "root", "Enter", "games", "Enter", "*", "Enter"},
         "--dir root --not-disk games --not-comment '*'"},
        {"4, 10 and 11",
         {"4,10,11", "Enter", "*", "Enter", "*.COM", "Enter", "Enter"},
         "--comment '*' --archives --not-name '*.COM'"},
        {"5, 6 and 12",
         {"5,6,12", "Enter", "*", "Enter", "1/1/88", "Enter", "1/1/90", "Enter", "\\UTIL", "Enter"},
         "--category '*' --date 1/1/88..1/1/90 --not-dir '\\UTIL'"},
    };
    int n = 0;
    for (const findcase &c : cases)
        expectsame(c, n++);
}

TEST(zorv_find, nothing_selected_is_status_1_and_no_output)
{
    std::string dir = scratchdir("cli-find-none");
    clifix::menuside m = clifix::menu(dir, {"1", "Enter", "NOSUCH.*", "Enter", "Enter", "Enter"},
                                      nullptr, [] { return std::to_string(getsel(0)); });
    EXPECT_EQ(m.text, "1"); // the dialogue: "No files match selection criteria"
    clifix::zrun z = clifix::zorv("find -c T.CNF -d T.DIR 'NOSUCH.*'", dir);
    EXPECT_EQ(z.status, 1);
    EXPECT_EQ(z.out, "");
}
