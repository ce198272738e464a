// Page headings of the file listings: the title line, the report titles,
// the column headings, the page breaks per destination, and a first screen
// page written from the line builders on the headless console.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "console/screen.h"
#include "platform/sys/heap.h"
#include "report/sort.h"
#include "tests/report/findexample.h"
#include "tests/report/lines_fix.h"

using namespace linesfix;
using outfix::shown;

namespace
{

// This is the line the default print flags and date style produce. It keeps its newline because
// captured file output has one; a screen row has none, so the screen test cuts off the last
// character.
const std::string headings = "  File name     Size     Last updated     Disk volume Subdirectory\n";
// The lead is left out because margin, page width and a form feed change it. The time and date are
// those setup() puts in sys.today.
const std::string title1 = "ZORVELIN Listing  9:05  December 3, 1988              page 1\n";

// Builds, places and writes entry i, then ends the line.
void entry(uint16_t i, int toscreen)
{
    // buildline leaves the line in msgbuf, and it reads lst.previdx to learn whether a line came
    // before, with -1 meaning none. The index is therefore stored only after the build; stored
    // earlier, it would make a first entry look like a later one.
    buildline(i);
    lst.previdx = i;
    placeentry(i, toscreen);
    writeentry(i, toscreen);
    newline(toscreen);
}

} // namespace

TEST(listhdr, title_report_title_and_headings)
{
    struct {
        const char *what;
        std::function<void()> set;
        // Kinds 3, 4 and 5 add a report title between the page title and the column headings; kind
        // 2 has none. For kind 3 the disk name comes from srt.bakdisk, where index 1 is GAMES,
        // padded to 11 columns.
        int kind;
        std::string text;
        // The line count covers the headings just written: 2, or 3 with a report title. With
        // headers off nothing is written and the page number stays at 1, yet the count is still 2.
        int lines, page; // after the call
    } cases[] = {
        {"first page", [] {}, 2, blanks(8) + title1 + headings, 2, 2},
        {"later page: form feed in the lead", [] { lst.page = 2; }, 2,
         "\f" + blanks(7) + "ZORVELIN Listing  9:05  December 3, 1988              page 2\n" +
             headings,
         2, 3},
        {"later page with pagepause: no form feed",
         [] {
             // On a later page the form feed takes the place of the first of the eight lead
             // blanks, so the title text keeps its column. With pagepause set, the lead stays
             // eight plain blanks.
             lst.page = 2;
             cfg.pagepause = 1;
         },
         2, blanks(8) + "ZORVELIN Listing  9:05  December 3, 1988              page 2\n" + headings,
         2, 3},
        {"narrow printer", [] { cfg.prwidth = 72; }, 2,
         blanks(2) + "ZORVELIN Listing  9:05  December 3, 1988      page 1\n" + headings, 2, 2},
        {"left margin", [] { out.curmargin = 4; }, 2, blanks(12) + title1 + "    " + headings, 2,
         2},
        {"afternoon", [] { sys.today = {1989, 1, 31, 14, 7, 0}; }, 2,
         blanks(8) + "ZORVELIN Listing 14:07  January 31, 1989              page 1\n" + headings, 2,
         2},
        {"backups", [] { srt.bakdisk = 1; }, 3,
         blanks(8) + title1 + blanks(8) + "Files on GAMES       without current backups\n" +
             headings,
         3, 2},
        {"duplicates", [] {}, 4, blanks(8) + title1 + blanks(23) + "Duplicate files\n" + headings,
         3, 2},
        {"uniques", [] {}, 5, blanks(8) + title1 + blanks(24) + "Unique files\n" + headings, 3, 2},
        {"database known: its name",
         [] {
             // The path is dropped, the name is put in capitals, and .DIR is added when it has no
             // extension, so C:\CATS\mydisks becomes MYDISKS.DIR.
             cat.dbname = zstrdup("C:\\CATS\\mydisks");
             cat.dbknown = 1;
         },
         2,
         blanks(8) + "MYDISKS.DIR Listing  9:05  December 3, 1988              page 1\n" + headings,
         2, 2},
        {"database known, its own extension",
         [] {
             // A drive letter without a backslash is dropped too, and an extension already present
             // is kept in place of .DIR.
             cat.dbname = zstrdup("b:floppy.cat");
             cat.dbknown = 1;
         },
         2,
         blanks(8) + "FLOPPY.CAT Listing  9:05  December 3, 1988              page 1\n" + headings,
         2, 2},
        {"database named but not loaded or saved",
         [] {
             // The name alone is not enough: while dbknown is 0 the title keeps the program name.
             cat.dbname = zstrdup("C:\\CATS\\MINE.DIR");
             cat.dbknown = 0;
         },
         2, blanks(8) + title1 + headings, 2, 2},
        {"no headers", [] { out.headers = 0; }, 4, "", 2, 1},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        setup();
        out.outdest = 'D';
        lst.page = 1;
        // The case's changes come after the defaults, so that a case can raise lst.page or switch
        // the headers off without being overwritten.
        c.set();
        screenfix::memout m;
        listhdr(0, c.kind);
        EXPECT_EQ(shown(m.str()), shown(c.text));
        EXPECT_EQ(lst.lines, c.lines);
        EXPECT_EQ(lst.page, c.page);
        // Cases that name a database allocate the name with zstrdup. Clearing the pointer and the
        // flag along with the free keeps a released name from reaching the next case.
        zfree(cat.dbname);
        cat.dbname = nullptr;
        cat.dbknown = 0;
    }
}

TEST(listhdr, column_headings_follow_the_print_flags)
{
    struct {
        std::function<void()> set;
        std::string text;
    } cases[] = {
        {nameonly, "  File name \n"},
        {[] {
             nameonly();
             // The duplicate mark takes one column after the 12 of the name, so the 8-column size
             // heading ends at column 21 instead of 20.
             cfg.dupflag = 1;
             cfg.prsize = 1;
         },
         "  File name      Size\n"},
        {[] { cfg.prtime = 0; }, "  File name     Size   Updated  Disk volume Subdirectory\n"},
        {[] { cfg.prsecs = 0; },
         "  File name     Size    Last updated   Disk volume Subdirectory\n"},
        {[] { cfg.datestyle = 3; },
         "  File name     Size     Last updated      Disk volume Subdirectory\n"},
        {[] {
             cfg.datestyle = 3;
             cfg.prtime = 0;
             cfg.prvol = 0;
         },
         "  File name     Size   Updated  Subdirectory\n"},
    };
    for (auto &c : cases) {
        setup();
        out.outdest = 'D';
        c.set();
        screenfix::memout m;
        listhdr(0, 2);
        std::string text = m.str();
        // Only what follows the title line is compared. If there were no newline at all, find
        // would give npos, which plus 1 wraps to 0, and the whole text would be compared and shown
        // in the failure.
        EXPECT_EQ(text.substr(text.find('\n') + 1), c.text);
    }
}

TEST(listing, first_screen_page_of_the_find_example)
{
    // The find listing of disk SYSTEM on the screen, in each screen mode.
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        auto r = outfix::run(
            "lines-example", {"x"},
            [] {
                examplecat();
                if (getout(go_screen, go_screengeom, go_export)) return std::string("getout");
                lst.page = 1;
                listhdr(1, 0);
                for (uint16_t i = sysvol; i <= grep; i++)
                    entry(i, 1);
                outend();
                return std::string("done");
            },
            {}, mode);
        EXPECT_EQ(r.value, "done");
        for (int row = 0; row < 9; row++)
            EXPECT_EQ(r.shot.row(row), findexample[static_cast<size_t>(row)]) << row;
        EXPECT_EQ(r.shot.row(9), "");
    }
}

TEST(listing, screen_pages_pause_at_more)
{
    // 30 entries: 22 fit under the headings of a 25-row screen; the 23rd
    // waits for "--More--" and starts a cleared page 2.
    auto r = outfix::run("lines-more", {"x", "y"}, [] {
        catbuild::disk d("MANY");
        char name[9];
        for (int k = 0; k < 30; k++) {
            snprintf(name, sizeof name, "F%02d", k);
            d.file(name, "TXT", static_cast<uint32_t>(k), dosdate(1988, 1, 1));
        }
        d.done();
        if (getout(go_screen, go_screengeom, go_export)) return std::string("getout");
        lst.page = 1;
        listhdr(1, 0);
        for (uint16_t i = 1; i <= 30; i++)
            entry(i, 1);
        outend();
        return std::string("done");
    });
    EXPECT_EQ(r.value, "done");
    ASSERT_EQ(r.shot.frames.size(), 2u);
    std::string first = r.shot.frames[0];
    EXPECT_NE(first.find("page 1"), std::string::npos);
    EXPECT_NE(first.find("F21      TXT"), std::string::npos);
    EXPECT_EQ(first.find("F22      TXT"), std::string::npos);
    EXPECT_NE(first.find("--More--"), std::string::npos);
    EXPECT_EQ(r.shot.row(0),
              "        ZORVELIN Listing  9:05  December 3, 1988              page 2");
    EXPECT_EQ(r.shot.row(1), headings.substr(0, headings.size() - 1));
    EXPECT_EQ(r.shot.row(2).substr(0, 12), "F22      TXT");
    EXPECT_EQ(r.shot.row(9).substr(0, 12), "F29      TXT");
}

TEST(listing, printer_pages)
{
    // Ready printer before the first page; later pages start with a form
    // feed, or with pagepause another Ready printer and no form feed.
    struct {
        int pagepause;
        std::vector<std::string> keys;
        int readies;
        const char *breaks; // what stands before the second title
    } cases[] = {
        {0, {"P", "x"}, 1, "\f "},
        {1, {"P", "x", "x"}, 2, " "},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.pagepause);
        auto r = outfix::run("lines-printer", c.keys, [&] {
            examplecat();
            cfg.prlines = 5;
            cfg.pagepause = c.pagepause;
            out.pagelen = static_cast<uint16_t>(cfg.prlines);
            out.pagewidth = static_cast<uint16_t>(cfg.prwidth);
            if (getout(go_ask, go_screengeom, go_export)) return std::string("getout");
            lst.page = 1;
            listhdr(0, 2);
            for (uint16_t i : {command, readme, tools, grep})
                entry(i, 0);
            outend();
            return std::string("done");
        });
        EXPECT_EQ(r.value, "done") << r.shot.all();
        int readies = 0;
        for (auto &f : r.shot.frames)
            if (f.find("Ready printer - hit any key") != std::string::npos) readies++;
        EXPECT_EQ(readies, c.readies);
        std::string lead = std::string(c.breaks) + blanks(8 - static_cast<int>(strlen(c.breaks)));
        std::string want =
            blanks(8) + "ZORVELIN Listing  9:05  December 3, 1988              page 1\r\n" +
            "  File name     Size     Last updated     Disk volume Subdirectory\r\n"
            "COMMAND  COM    8192   3/17/87  12:00:00  SYSTEM      Root\r\n"
            "README          1234  11/ 2/88   9:30:14  SYSTEM      \\UTIL\r\n"
            "TOOLS    ARC    4821   6/ 1/88  18:02:40  SYSTEM      \\UTIL\r\n" +
            lead + "ZORVELIN Listing  9:05  December 3, 1988              page 2\r\n" +
            "  File name     Size     Last updated     Disk volume Subdirectory\r\n"
            "GREP     EXE    1534   5/30/88  22:14:06  SYSTEM      \\UTIL[TOOLS.ARC]\r\n" +
            (c.pagepause ? "" : "\f\r");
        EXPECT_EQ(shown(outfix::readfile(r.dir + "/PRN.OUT")), shown(want));
    }
}
