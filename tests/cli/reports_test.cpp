// zorv list, dups, uniques, nobackup and volumes against the menu's P, U,
// ^U, B and V on the same catalogue: the menu's report written to a disk file
// without headings, and zorv's output, line for line.
#include <gtest/gtest.h>

#include <cstring>

#include "catalog/stats.h"
#include "platform/sys/heap.h"
#include "report/listing.h"
#include "tests/cli/clifix.h"

namespace
{

// The menu's report into OUT.TXT of the child's folder, read back.
std::string report(const std::function<void()> &run)
{
    run();
    return support::readfile("OUT.TXT");
}

// Duplicates among the three disks: DATA1 on WORK and WORKS (other dates),
// BIG.DAT twice (other dates), COMMAND.COM on WORK and GAMES (same date and
// time); comments and a category on the volumes' own records.
void namesakes()
{
    strcpy(cat.filetab[10].name, "DATA1");
    strcpy(cat.filetab[15].name, "BIG");
    filerec &rogue = cat.filetab[13];
    strcpy(rogue.name, "COMMAND");
    strcpy(rogue.ext, "COM");
    rogue.date = cat.filetab[1].date;
    rogue.time = cat.filetab[1].time;
    cat.filetab[0].comment = zstrdup("the work disk");
    cat.filetab[12].category = zstrdup("Games");
}

struct reportcase {
    const char *what;
    std::vector<std::string> keys; // the menu's answers
    std::function<void()> menu;    // the report
    std::string args;              // zorv's subcommand and flags
};

void expectsame(const reportcase &c, int n)
{
    SCOPED_TRACE(c.what);
    std::string dir = scratchdir("cli-report-" + std::to_string(n));
    auto m = clifix::menu(dir, c.keys, namesakes, [&] { return report(c.menu); });
    ASSERT_FALSE(m.text.empty()) << "the menu's report is empty";
    clifix::zrun z = clifix::zorv(c.args + " -c T.CNF -d T.DIR", dir);
    EXPECT_EQ(z.status, 0) << z.err;
    EXPECT_EQ(z.out, clifix::nocr(m.text));
    EXPECT_EQ(z.err, "");
}

// The destination answers: a disk file OUT.TXT without headings.
std::vector<std::string> todisk(std::vector<std::string> keys, bool blanksasked = false)
{
    for (const char *k : {"D", "OUT.TXT", "Enter", "n"})
        keys.push_back(k);
    if (blanksasked) keys.push_back("Enter"); // the blank lines between groups: the default
    return keys;
}

std::vector<std::string> sortkeys(const std::string &keys)
{
    return todisk({"Enter", keys, "Enter"}, keys.substr(0, 1) != "0");
}

// B, U and ^U as the main loop calls them: ID records are never selected.
void skipped(int kind)
{
    sel.skipid = 1;
    listfiles(kind);
}

void print()
{
    listfiles(2);
}

} // namespace

TEST(zorv_list, sort_keys_order_as_isort_does)
{
    const reportcase cases[] = {
        {"1 name", sortkeys("1"), print, "list --sort 1"},
        {"name by its name", sortkeys("1"), print, "list --sort name"},
        {"-5 size decreasing", sortkeys("-5"), print, "list --sort=-size"},
        {"6 date and time", sortkeys("6"), print, "list --sort date"},
        {"-6 newest first", sortkeys("-6"), print, "list --sort=-6"},
        {"2,1 extension, name (blank lines between extensions)", sortkeys("2,1"), print,
         "list --sort ext,name"},
        {"3,4 disk, subdirectory", sortkeys("3,4"), print, "list --sort disk,dir"},
        {"4 subdirectory", sortkeys("4"), print, "list --sort 4"},
        {"7,1 category", sortkeys("7,1"), print, "list --sort category,name"},
        {"8 comment", sortkeys("8"), print, "list --sort comment"},
        {"-8 comment decreasing", sortkeys("-8"), print, "list --sort=-8"},
        {"9,10,1 archives with their members", sortkeys("9,10,1"), print,
         "list --sort arc,arcext,name"},
        {"9,10,-1 members decreasing, the archive first", sortkeys("9,10,-1"), print,
         "list --sort=9,10,-1"},
        {"0 unsorted", sortkeys("0"), print, "list"},
    };
    int n = 0;
    for (const reportcase &c : cases)
        expectsame(c, n++);
}

TEST(zorv_reports, dups_uniques_nobackup_volumes_as_the_menu_lists_them)
{
    const reportcase cases[] = {
        {"U, date and time not required", todisk({"Enter", "n"}), [] { skipped(4); }, "dups"},
        {"U, date and time required", todisk({"Enter", "y"}), [] { skipped(4); },
         "dups --same-time"},
        {"U with a selection", todisk({"3", "Enter", "WO*", "Enter", "n"}), [] { skipped(4); },
         "dups --disk 'WO*'"},
        {"^U", todisk({"Enter", "n"}), [] { skipped(5); }, "uniques"},
        {"^U, date and time required", todisk({"Enter", "y"}), [] { skipped(5); },
         "uniques --same-time"},
        {"B of WORK", todisk({"WORK", "Enter", "Enter"}), [] { skipped(3); }, "nobackup WORK"},
        {"B of WORKS", todisk({"works", "Enter", "Enter"}), [] { skipped(3); }, "nobackup works"},
        {"B with the copies left out by the selection",
         todisk({"WORK", "Enter", "13", "Enter", "GAMES", "Enter"}), [] { skipped(3); },
         "nobackup WORK --not-disk GAMES"},
        {"V by name with comments", todisk({"0", "y"}), [] { vollist(0); },
         "volumes --sort name --comments"},
        {"V by free space", todisk({"1", "n"}), [] { vollist(0); }, "volumes --sort free"},
        {"V by date", todisk({"2", "n"}), [] { vollist(0); }, "volumes --sort date"},
        {"V unsorted", todisk({"U", "n"}), [] { vollist(0); }, "volumes --sort none"},
    };
    int n = 0;
    for (const reportcase &c : cases)
        expectsame(c, 100 + n++);
}

TEST(zorv_reports, stats_are_the_figures_of_d)
{
    std::string dir = scratchdir("cli-report-stats");
    auto m = clifix::menu(dir, {}, nullptr, [] {
        char text[512];
        statstext(text, sizeof text);
        return std::string(text);
    });
    ASSERT_NE(m.text.find("files"), std::string::npos) << m.text;
    // D's lines but the last (the free memory of the program that shows them).
    std::string want = "T.DIR:" + m.text.substr(0, m.text.rfind('\n')) + "\n";
    clifix::zrun z = clifix::zorv("stats -c T.CNF -d T.DIR", dir);
    EXPECT_EQ(z.status, 0) << z.err;
    EXPECT_EQ(z.out, want);
    clifix::zrun j = clifix::zorv("stats -c T.CNF -d T.DIR --format json", dir);
    EXPECT_NE(j.out.find("\"files\":16,\"maxfiles\":400,\"subdirs\":3,"), std::string::npos)
        << j.out;
}
