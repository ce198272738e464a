// The listing lines: dates and times unpacked, the width of the fixed
// columns, file lines and ID-record lines under every print flag, the
// duplicate mark, and export records.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "catalog/catalog.h"
#include "console/msgbuf.h"
#include "console/screen.h"
#include "platform/sys/heap.h"
#include "report/sort.h"
#include "tests/report/lines_fix.h"

using outfix::shown;

using namespace linesfix;

TEST(unpackdt, the_six_numbers)
{
    // The packed time keeps seconds halved, 58 as 29, so only even seconds come back unchanged; 59
    // would return as 58.
    dtparts d = unpackdt(dosdate(1988, 12, 3), dostime(23, 59, 58));
    EXPECT_EQ(d.day, 3);
    EXPECT_EQ(d.month, 12);
    EXPECT_EQ(d.year, 88);
    EXPECT_EQ(d.hour, 23);
    EXPECT_EQ(d.min, 59);
    EXPECT_EQ(d.sec, 58);
    // The packed year is 21, counted from 1980. That makes 101, of which the last two digits, 1,
    // remain.
    d = unpackdt(dosdate(2001, 1, 31), 0); // years after 1999 keep two digits
    EXPECT_EQ(d.year, 1);
    // A month of 0 or above 12 can stand in a packed date, whose month field has four bits.
    // monthof answers with a text, and date style 3 prints its first three letters.
    EXPECT_STREQ(monthof(0), "illegal month");
    EXPECT_STREQ(monthof(13), "illegal month");
    EXPECT_STREQ(monthof(12), "December");
}

TEST(infowidth, columns_of_the_fixed_fields)
{
    struct {
        std::function<void()> set;
        // The default 40 is 12 for the name, 8 for the size, 10 for the date, 7 for hours and
        // minutes and 3 for seconds. The duplicate mark adds one column, and the month name of
        // style 3 makes the date one wider. Dropping the date drops the time and seconds too: 40 -
        // 20 = 20.
        int width;
    } cases[] = {
        {[] {}, 40},
        {nameonly, 12},
        {[] { cfg.dupflag = 1; }, 41},
        {[] { cfg.datestyle = 3; }, 41},
        {[] { cfg.prsecs = 0; }, 37},
        {[] { cfg.prtime = 0; }, 30}, // seconds only with the time
        {[] { cfg.prdate = 0; }, 20}, // time only with the date
        {[] { cfg.prsize = 0; }, 32},
    };
    for (auto &c : cases) {
        setup();
        c.set();
        EXPECT_EQ(infowidth(), c.width);
    }
}

TEST(buildline, file_and_id_record_lines)
{
    struct {
        const char *what;
        std::function<void()> set;
        uint16_t file;
        std::string line;
    } cases[] = {
        {"file", [] {}, command, "COMMAND  COM    8192   3/17/87  12:00:00  SYSTEM      Root"},
        {"no extension", [] {}, readme,
         "README          1234  11/ 2/88   9:30:14  SYSTEM      \\UTIL"},
        {"member", [] {}, grep,
         "GREP     EXE    1534   5/30/88  22:14:06  SYSTEM      \\UTIL[TOOLS.ARC]"},
        {"volume ID", [] {}, sysvol, "Volume label" + blanks(28) + "  SYSTEM      Root"},
        {"subdirectory ID", [] {}, utildir, "Subdirectory" + blanks(28) + "  SYSTEM      \\UTIL"},
        {"123456789 bytes widen the size", [] {}, big,
         "BIG      DAT123456789   0/ 5/87   0:00:00  GAMES       Root"},
        {"name only", nameonly, command, "COMMAND  COM"},
        {"name only, no extension", nameonly, readme, "README      "},
        {"name only: volume ID prints the volume name", nameonly, sysvol, "SYSTEM" + blanks(7)},
        {"name only: subdirectory ID prints the path", nameonly, utildir, "\\UTIL" + blanks(8)},
        {"name only: member has no .ARC name", nameonly, grep, "GREP     EXE"},
        {"style 1", [] { cfg.datestyle = 1; }, command,
         "COMMAND  COM    8192  17/ 3/87  12:00:00  SYSTEM      Root"},
        {"style 2", [] { cfg.datestyle = 2; }, command,
         "COMMAND  COM    8192  87/ 3/17  12:00:00  SYSTEM      Root"},
        {"style 3", [] { cfg.datestyle = 3; }, command,
         "COMMAND  COM    8192  17-Mar-87  12:00:00  SYSTEM      Root"},
        {"style 3, month 0",
         [] {
             // BIG is dated in month 0, so the month letters are the start of "illegal month". Its
             // nine digits also overflow the size column of 8 and push the rest of the line one
             // column right.
             cfg.datestyle = 3;
             cfg.prtime = 0;
         },
         big, "BIG      DAT123456789   5-ill-87  GAMES       Root"},
        {"no seconds", [] { cfg.prsecs = 0; }, command,
         "COMMAND  COM    8192   3/17/87  12:00  SYSTEM      Root"},
        {"seconds need the time", [] { cfg.prtime = 0; }, command,
         "COMMAND  COM    8192   3/17/87  SYSTEM      Root"},
        {"time needs the date", [] { cfg.prdate = 0; }, command,
         "COMMAND  COM    8192  SYSTEM      Root"},
        {"no size", [] { cfg.prsize = 0; }, command,
         "COMMAND  COM   3/17/87  12:00:00  SYSTEM      Root"},
        {"member of a .ZIP file", [] { strcpy(cat.filetab[tools].ext, "ZIP"); }, grep,
         "GREP     EXE    1534   5/30/88  22:14:06  SYSTEM      \\UTIL[TOOLS.ZIP]"},
        {"member without the subdirectory", [] { cfg.prsubdir = 0; }, grep,
         "GREP     EXE    1534   5/30/88  22:14:06  SYSTEM       [TOOLS.ARC]"},
        {"member without the .ARC name", [] { cfg.prarcname = 0; }, grep,
         "GREP     EXE    1534   5/30/88  22:14:06  SYSTEM      \\UTIL"},
        {"no volume: the volume ID names it", [] { cfg.prvol = 0; }, sysvol,
         "Volume label SYSTEM" + blanks(21) + " " + " Root"},
        {"no subdirectory: the ID names the path", [] { cfg.prsubdir = 0; }, utildir,
         "Subdirectory \\UTIL" + blanks(22) + " " + "  SYSTEM     "},
        {"volume column on a narrow line: label text, one blank",
         [] {
             // infowidth() is 12 here and the label fills it. The line still has one blank after
             // the label, then the usual two before the volume.
             nameonly();
             cfg.prvol = 1;
         },
         sysvol, "Volume label   SYSTEM     "},
        {"subdirectory ID on a narrow line: label, blank, path",
         [] {
             // The fixed columns are 12 + 8 = 20 wide. Label, blank and \UTIL take 18, so both fit
             // and two blanks fill up.
             nameonly();
             cfg.prsize = 1;
         },
         utildir, "Subdirectory \\UTIL" + blanks(2) + " "},
        {"a path too long for the label text",
         [] {
             // Label, blank and this 12-character path would need 25 of the 20 columns, so the
             // label gives way and the path stands alone, filled up with 8 blanks.
             nameonly();
             cfg.prsize = 1;
             // Entry 0 is the root and entry 1 is \UTIL. The table owns its strings, so the old
             // one is freed before a new heap copy takes its place.
             zfree(cat.subpath[1]);
             cat.subpath[1] = zstrdup("\\A_VERY_LONG");
         },
         utildir, "\\A_VERY_LONG" + blanks(8) + " "},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        setup();
        c.set();
        // setup() has already set the order for the default style. It is set again because a case
        // may have changed cfg.datestyle, and the new style would otherwise print in the old
        // order.
        setdateorder();
        EXPECT_EQ(built(c.file), c.line);
    }
}

TEST(buildline, subdirectory_path_cut_to_the_width)
{
    setup();
    nameonly();
    zfree(cat.subpath[1]);
    // The path has 17 characters and the name column 12, so \PATH is lost and one blank follows.
    cat.subpath[1] = zstrdup("\\A_VERY_LONG\\PATH");
    EXPECT_EQ(built(utildir), "\\A_VERY_LONG ");
}

TEST(buildline, duplicate_mark_compares_with_the_line_before)
{
    setup();
    nameonly();
    cfg.dupflag = 1;
    // With -1 there is no line before, so no mark is possible. Any index from 0 up lets buildline
    // compare names with the file it built last, which it remembers itself: the test sets no file
    // before the second line.
    lst.previdx = -1;
    EXPECT_EQ(built(command), "COMMAND  COM ");
    lst.previdx = 0;
    EXPECT_EQ(built(command2), "COMMAND  COM*");
    lst.previdx = 1;
    EXPECT_EQ(built(big), "BIG      DAT ");
    // A new report: the first line has nothing before it.
    lst.previdx = -1;
    // The remembered file has the same name as command2, to show that a previdx of -1 overrules
    // it.
    lst.prevfile = command;
    EXPECT_EQ(built(command2), "COMMAND  COM ");
}

TEST(buildline, export_records)
{
    struct {
        const char *what;
        std::function<void()> set;
        uint16_t file;
        // Fields carry no padding except the volume, which is quoted at its full 11 columns. The
        // archive field comes last and holds the name without extension; for a file outside an
        // archive it is empty, which leaves a separator at the end.
        std::string line;
    } cases[] = {
        {"file", [] {}, command, "COMMAND,COM,8192,3,17,87,12,0,0,\"SYSTEM     \",Root,"},
        {"no extension", [] {}, readme, "README,,1234,11,2,88,9,30,14,\"SYSTEM     \",\\UTIL,"},
        {"member", [] {}, grep, "GREP,EXE,1534,5,30,88,22,14,6,\"SYSTEM     \",\\UTIL,TOOLS"},
        {"name only", nameonly, command, "COMMAND,COM"},
        {"dates in the order of style 2", [] { cfg.datestyle = 2; }, command,
         "COMMAND,COM,8192,87,3,17,12,0,0,\"SYSTEM     \",Root,"},
        {"style 3 exports numbers, day first",
         [] {
             // Export keeps the day-first order of style 3 but writes the month as a number, 3
             // instead of Mar.
             cfg.datestyle = 3;
             cfg.prtime = 0;
         },
         command, "COMMAND,COM,8192,17,3,87,\"SYSTEM     \",Root,"},
        {"tab separator, duplicate field",
         [] {
             // The separator is taken from out.fieldsep. The duplicate mark becomes a field of its
             // own after the extension, a single blank when the file is no duplicate.
             out.fieldsep = '\t';
             cfg.dupflag = 1;
             cfg.prsecs = 0;
         },
         command, "COMMAND\tCOM\t \t8192\t3\t17\t87\t12\t0\t\"SYSTEM     \"\tRoot\t"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        setup();
        out.exporting = 1;
        c.set();
        setdateorder();
        EXPECT_EQ(built(c.file), c.line);
    }
}
