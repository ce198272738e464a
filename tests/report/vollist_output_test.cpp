// The volume listing in a disk file (pages, margin, the page separators and
// the ending), as export records read back with Python's csv module, and the
// abort question at "--More--" and after a Ctrl-Break.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/onbreak.h"
#include "tests/fixtures/images.h"
#include "tests/report/listing_fix.h"

using lfix::adddisk;
using lfix::dosdate;

// DISK1..DISKn, disk i with 1000 i bytes free and i files.
static void numbered(int n)
{
    for (int i = 1; i <= n; i++) {
        std::string name = "DISK" + std::to_string(i);
        adddisk(name.c_str(), 362496, static_cast<uint32_t>(1000 * i), dosdate(1988, 7, 1));
        cat.disktab[i - 1].files = static_cast<uint16_t>(i);
    }
}

static const char *const disklines[] = {
    "   DISK1             1000       362496        1        0     7/ 1/88      N",
    "   DISK2             2000       362496        2        0     7/ 1/88      N",
    "   DISK3             3000       362496        3        0     7/ 1/88      N",
    "   DISK4             4000       362496        4        0     7/ 1/88      N",
    "   DISK5             5000       362496        5        0     7/ 1/88      N",
    "   DISK6             6000       362496        6        0     7/ 1/88      N",
    "   DISK7             7000       362496        7        0     7/ 1/88      N",
};

static std::string title(int page)
{
    return "           ZORVELIN Volume Listing 9:5  December 3, 1988          page " +
           std::to_string(page) + "\r\n";
}
static const std::string heading =
    "     Volume     bytes free   bytes total   files   subdirs   indexed   bootable\r\n";

static std::string lines(int from, int to)
{
    std::string s;
    for (int i = from; i <= to; i++)
        s += std::string(disklines[i - 1]) + "\r\n";
    return s;
}

// V, sorted by name, no comments, to the disk file VOLS.TXT with the answer
// to the headers question; five lines a page and a margin of 3.
static std::string diskfile(const char *name, const char *headers, int pagepause)
{
    auto r = lfix::run(name, {"0", "n", "D", "VOLS.TXT", "Enter", headers, "Enter"}, [pagepause] {
        cfg.prlines = 5;
        cfg.lmargin = 3;
        cfg.pagepause = pagepause;
        numbered(7);
        vollist(0);
    });
    EXPECT_EQ(r.shot.status, 0) << r.shot.all();
    EXPECT_TRUE(r.shot.seen("Do you want left margin allowance in disk file? (Y/N) "))
        << r.shot.all();
    return lfix::readfile(r.dir + "/VOLS.TXT");
}

TEST(vollist_output, disk_file_pages_begin_with_a_form_feed_and_the_file_ends_with_one)
{
    std::string want = title(1) + heading + lines(1, 3) + "\f" + title(2) + heading + lines(4, 6) +
                       "\f" + title(3) + heading + lines(7, 7) + "\f\r";
    EXPECT_EQ(diskfile("vol-pages", "Enter", 0), want);
}

TEST(vollist_output, with_pagepause_a_disk_file_has_no_page_separator)
{
    std::string want = title(1) + heading + lines(1, 3) + title(2) + heading + lines(4, 6) +
                       title(3) + heading + lines(7, 7);
    EXPECT_EQ(diskfile("vol-pause", "Enter", 1), want);
}

TEST(vollist_output, without_headers_the_file_holds_only_disk_lines)
{
    // The margin question's default follows the headers answer (No): no margin.
    std::string want;
    for (auto l : disklines)
        want += std::string(l).substr(3) + "\r\n";
    EXPECT_EQ(diskfile("vol-noheaders", "n", 0), want);
}

// Rows of a CSV file as Python's csv module reads them, one line per row,
// fields separated by '|'.
static std::string csvrows(const std::string &path)
{
    return fx::output(
        "python3 -c 'import csv,sys\n"
        "for r in csv.reader(open(sys.argv[1], newline=\"\")): print(\"|\".join(r))' " +
        fx::q(path));
}

TEST(vollist_output, export_records_read_back_with_quotes_and_commas_in_the_comments)
{
    auto r = lfix::run("vol-export", {"0", "y", "E", ",", "VOLS.CSV", "Enter"}, [] {
        adddisk("WORK", 362496, 100000, dosdate(1988, 7, 1), 'Y', "Letters, \"draft\" copies",
                "Office");
        adddisk("GAMES", 737280, 20480, dosdate(1987, 12, 24), 'N');
        adddisk("ARC", 1457664, 0, dosdate(1988, 3, 5), '?', nullptr, "Back, ups");
        cat.disktab[0].files = 12, cat.disktab[0].subdirs = 2;
        vollist(0);
    });
    EXPECT_EQ(r.shot.status, 0) << r.shot.all();
    std::string bytes = lfix::readfile(r.dir + "/VOLS.CSV");
    EXPECT_EQ(bytes.find('\f'), std::string::npos); // no page separator in an export file
    EXPECT_EQ(bytes.substr(0, 5), "\"ARC ");
    EXPECT_EQ(csvrows(r.dir + "/VOLS.CSV"),
              "ARC        |0|1457664|0|0|3|5|88|?||Back, ups\n"
              "GAMES      |20480|737280|0|0|12|24|87|N||\n"
              "WORK       |100000|362496|12|2|7|1|88|Y|Letters, \"draft\" copies|Office\n");
}

// V unsorted on the screen over 30 disks: the first page holds 22 of them,
// then "--More--".
static lfix::result morerun(const char *name, const char *answer)
{
    return lfix::run(name, {"u", "n", "S", "Ctrl-C", answer}, [] {
        numbered(30);
        vollist(0);
    });
}

TEST(vollist_output, ctrl_c_at_more_asks_and_no_goes_on_where_it_was)
{
    auto r = morerun("vol-more-no", "n");
    ASSERT_TRUE(r.shot.script_ended) << r.shot.all();
    EXPECT_TRUE(r.shot.seen("--More--"));
    EXPECT_TRUE(r.shot.seen("Abort printing (Y/N)?")) << r.shot.all();
    EXPECT_EQ(r.shot.row(0),
              "        ZORVELIN Volume Listing 9:5  December 3, 1988          page 2");
    std::vector<std::string> got;
    for (int row = 2; row <= 10; row++)
        got.push_back(r.shot.row(row).substr(0, 6));
    std::vector<std::string> want = {"DISK23", "DISK24", "DISK25", "DISK26", "DISK27",
                                     "DISK28", "DISK29", "DISK30", "Hit an"};
    EXPECT_EQ(got, want) << r.shot.all();
    EXPECT_FALSE(r.shot.contains("Abort printing")) << r.shot.all();
}

TEST(vollist_output, ctrl_c_at_more_then_yes_ends_the_listing)
{
    auto r = morerun("vol-more-yes", "y");
    ASSERT_TRUE(r.shot.script_ended) << r.shot.all();
    EXPECT_EQ(r.shot.row(2), "Abort printing (Y/N)? Y");
    EXPECT_EQ(r.shot.row(3), "Hit any key for main menu...");
    EXPECT_FALSE(r.shot.contains("DISK23"));
}

TEST(vollist_output, ctrl_break_while_printing_asks_before_the_next_disk)
{
    for (const char *answer : {"n", "y"}) {
        SCOPED_TRACE(answer);
        // "Ready printer" takes the k; the Ctrl-Break behind it is noticed
        // while the first page is printed.
        auto r = lfix::run(std::string("vol-break-") + answer,
                           {"0", "n", "P", "k", "break", answer}, [] {
                               numbered(5);
                               vollist(0);
                           });
        EXPECT_EQ(r.shot.status, 0) << r.shot.all();
        EXPECT_TRUE(r.shot.seen("Ready printer - hit any key")) << r.shot.all();
        EXPECT_TRUE(r.shot.seen("Abort printing (Y/N)?")) << r.shot.all();
        std::string printed = lfix::readfile(r.dir + "/PRN.OUT");
        size_t n = 0;
        for (size_t at = 0; (at = printed.find("       362496", at)) != std::string::npos; at++)
            n++;
        if (answer[0] == 'n')
            EXPECT_EQ(n, 5u) << printed;
        else
            EXPECT_LT(n, 5u) << printed;
        EXPECT_EQ(printed.substr(printed.size() - 2), "\f\r");
    }
}
