// The file listings: duplicates and uniques, files not backed up, print to a
// disk file over several pages and to an export file, and the abort
// question at "--More--".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/images.h"
#include "tests/report/listing_fix.h"

using lfix::addfile;
using lfix::dosdate;
using lfix::dostime;

// WORK, BACKUP and OLD share REPORT.DOC (the same on WORK and BACKUP, a day
// older on OLD) and NOTES.TXT (same date, earlier time on BACKUP); MEMO.TXT
// on OLD is a day older than on WORK; LETTER.TXT is on WORK and, with the
// same date and an earlier time, on ARCH; UNIQUE.DAT is on WORK only.
static void sharedfiles()
{
    uint16_t work = lfix::adddisk("WORK");
    uint16_t backup = lfix::adddisk("BACKUP");
    uint16_t old = lfix::adddisk("OLD");
    uint16_t arch = lfix::adddisk("ARCH");
    addfile(work, 0, "REPORT", "DOC", 1000, dosdate(1988, 6, 1), dostime(10, 0, 0));
    addfile(work, 0, "NOTES", "TXT", 200, dosdate(1988, 5, 1), dostime(9, 0, 0));
    addfile(work, 0, "UNIQUE", "DAT", 300, dosdate(1988, 5, 2), dostime(9, 0, 0));
    addfile(work, 0, "LETTER", "TXT", 400, dosdate(1988, 4, 1), dostime(9, 0, 0));
    addfile(backup, 0, "REPORT", "DOC", 1000, dosdate(1988, 6, 1), dostime(10, 0, 0));
    addfile(backup, 0, "NOTES", "TXT", 200, dosdate(1988, 5, 1), dostime(8, 0, 0));
    addfile(old, 0, "REPORT", "DOC", 1000, dosdate(1988, 5, 31), dostime(10, 0, 0));
    addfile(arch, 0, "LETTER", "TXT", 400, dosdate(1988, 4, 1), dostime(7, 0, 0));
    addfile(work, 0, "MEMO", "TXT", 50, dosdate(1988, 6, 10), dostime(9, 0, 0));
    addfile(old, 0, "MEMO", "TXT", 50, dosdate(1988, 6, 9), dostime(9, 0, 0));
}

// Lines of only the name and the volume.
static void namesandvolumes()
{
    cfg.prsize = cfg.prdate = cfg.prtime = cfg.prsecs = cfg.prsubdir = 0;
}

// The report's lines on the final screen: from row first up to the final wait.
static std::vector<std::string> listed(const screenshot &shot, int first)
{
    std::vector<std::string> v;
    for (int r = first; r < shot.rows; r++) {
        std::string row = shot.row(r);
        if (row.rfind("Hit any key", 0) == 0) return v;
        v.push_back(row);
    }
    v.push_back("(no final wait)");
    return v;
}

TEST(listing_dups, duplicates_and_uniques_with_and_without_matching_time)
{
    struct {
        int kind;
        const char *withtime;
        std::vector<std::string> rows;
    } cases[] = {
        {k_dups, "y", {"REPORT   DOC  BACKUP", "REPORT   DOC  WORK"}},
        {k_dups,
         "n",
         {"LETTER   TXT  ARCH", "LETTER   TXT  WORK", "MEMO     TXT  OLD", "MEMO     TXT  WORK",
          "NOTES    TXT  BACKUP", "NOTES    TXT  WORK", "REPORT   DOC  OLD", "REPORT   DOC  BACKUP",
          "REPORT   DOC  WORK"}},
        {k_uniques,
         "Enter", // the default is Yes
         {"LETTER   TXT  ARCH", "LETTER   TXT  WORK", "MEMO     TXT  OLD", "MEMO     TXT  WORK",
          "NOTES    TXT  BACKUP", "NOTES    TXT  WORK", "REPORT   DOC  OLD", "UNIQUE   DAT  WORK"}},
        {k_uniques, "n", {"UNIQUE   DAT  WORK"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.withtime);
        int kind = c.kind;
        auto r = lfix::run("dups", {"Enter", c.withtime, "S"}, [kind] {
            sharedfiles();
            namesandvolumes();
            sel.skipid = 1; // as the menu sets it for U and ^U
            listfiles(kind);
        });
        ASSERT_TRUE(r.shot.script_ended) << r.shot.all();
        EXPECT_TRUE(
            r.shot.seen("Require matching date and time before files are considered duplicates: "))
            << r.shot.all();
        EXPECT_EQ(r.shot.row(1), kind == k_dups ? std::string(23, ' ') + "Duplicate files"
                                                : std::string(24, ' ') + "Unique files");
        EXPECT_EQ(r.shot.row(2), "  File name   Disk volume");
        EXPECT_EQ(listed(r.shot, 3), c.rows) << r.shot.all();
    }
}

TEST(listing_dups, a_single_selected_file_is_unique_and_no_duplicate)
{
    for (int kind : {k_dups, k_uniques}) {
        SCOPED_TRACE(kind);
        auto r =
            lfix::run("dups-one", {"1", "Enter", "UNIQUE.DAT", "Enter", "Enter", "y", "S"}, [kind] {
                sharedfiles();
                namesandvolumes();
                sel.skipid = 1;
                listfiles(kind);
            });
        ASSERT_TRUE(r.shot.script_ended) << r.shot.all();
        std::vector<std::string> want;
        if (kind == k_uniques) want.push_back("UNIQUE   DAT  WORK");
        EXPECT_EQ(listed(r.shot, 3), want) << r.shot.all();
    }
}

TEST(listing_backups, copies_elsewhere_count_by_date_only_and_only_when_selected)
{
    struct {
        std::vector<std::string> selkeys;
        std::vector<std::string> rows;
    } cases[] = {
        // MEMO.TXT's only other copy is a day older, UNIQUE.DAT has none;
        // NOTES.TXT and LETTER.TXT have copies of the same date with an
        // earlier time, REPORT.DOC one of the same date and time.
        {{"Enter"}, {"MEMO     TXT  WORK", "UNIQUE   DAT  WORK"}},
        // ARCH left out by the selection: its copy of LETTER.TXT is not seen.
        {{"13", "Enter", "ARCH", "Enter"},
         {"LETTER   TXT  WORK", "MEMO     TXT  WORK", "UNIQUE   DAT  WORK"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.selkeys[0]);
        std::vector<std::string> keys = {"work", "Enter"};
        keys.insert(keys.end(), c.selkeys.begin(), c.selkeys.end());
        keys.push_back("S");
        auto r = lfix::run("backups", keys, [] {
            sharedfiles();
            namesandvolumes();
            sel.skipid = 1;
            listfiles(k_backups);
        });
        ASSERT_TRUE(r.shot.script_ended) << r.shot.all();
        EXPECT_TRUE(r.shot.seen("Enter name (no wildcards) of disk to check for backups:"));
        EXPECT_EQ(r.shot.row(1), "        Files on WORK        without current backups");
        EXPECT_EQ(listed(r.shot, 3), c.rows) << r.shot.all();
    }
}

TEST(listing_backups, an_unknown_disk_ends_the_command)
{
    auto r = lfix::run("backups-unknown", {"NOSUCH", "Enter"}, [] {
        sharedfiles();
        sel.skipid = 1;
        listfiles(k_backups);
        putline("back", 1);
    });
    EXPECT_EQ(r.shot.status, 0) << r.shot.all();
    EXPECT_TRUE(r.shot.contains("Disk not found in database\nback")) << r.shot.all();
    EXPECT_FALSE(r.shot.seen("Available selection options"));
}

// One disk MANY with files F01..F13 in its root.
static void manyfiles(int n)
{
    uint16_t d = lfix::adddisk("MANY");
    for (int i = n; i >= 1; i--) {
        char name[9];
        snprintf(name, sizeof name, "F%02d", i % 100);
        addfile(d, 0, name, "TXT", static_cast<uint32_t>(i), dosdate(1988, 1, i),
                dostime(12, i, 2 * i));
    }
}

TEST(listing_print, disk_file_with_headers_over_several_pages)
{
    auto r =
        lfix::run("print-pages",
                  {"Enter", "1", "Enter", "D", "OUT.TXT", "Enter", "Enter", "Enter", "Enter"}, [] {
                      cfg.prlines = 8;
                      cfg.lmargin = 2;
                      manyfiles(13);
                      sel.skipid = 0;
                      listfiles(k_print);
                  });
    EXPECT_EQ(r.shot.status, 0) << r.shot.all();
    EXPECT_TRUE(r.shot.seen("How many blank lines do you want when first sort key changes? : 0"))
        << r.shot.all();
    std::string rest;
    std::vector<std::string> got = lfix::crlflines(lfix::readfile(r.dir + "/OUT.TXT"), &rest);
    EXPECT_EQ(rest, "\f\r");
    auto title = [](int page) {
        // The lead (a blank, or a form feed and a blank) fills the indent of 10.
        return std::string(page == 1 ? " " + std::string(9, ' ') : "\f " + std::string(8, ' ')) +
               "ZORVELIN Listing  9:05  December 3, 1988              page " + std::to_string(page);
    };
    const std::string heading =
        "    File name     Size     Last updated     Disk volume Subdirectory";
    // Six entries a page under the two heading lines: the volume first (its
    // name sorts first), then F01..F13.
    std::vector<std::string> want;
    for (int k = 0; k < 14; k++) {
        if (k % 6 == 0) {
            want.push_back(title(k / 6 + 1));
            want.push_back(heading);
        }
        char line[120];
        if (k == 0)
            snprintf(line, sizeof line,
                     "  Volume label                              MANY        Root");
        else
            snprintf(line, sizeof line,
                     "  F%02d      TXT %7d   1/%2d/88  12:%02d:%02d  MANY        Root", k, k, k, k,
                     2 * k);
        want.push_back(line);
    }
    EXPECT_EQ(got, want);
}

// Rows of a CSV file as Python's csv module reads them, fields joined by '|'.
static std::string csvrows(const std::string &path)
{
    return fx::output(
        "python3 -c 'import csv,sys\n"
        "for r in csv.reader(open(sys.argv[1], newline=\"\")): print(\"|\".join(r))' " +
        fx::q(path));
}

TEST(listing_print, export_with_commas_and_quotes_in_the_comments_reads_back)
{
    auto r = lfix::run("print-export", {"Enter", "1", "Enter", "E", ",", "OUT.CSV", "Enter"}, [] {
        uint16_t d =
            lfix::adddisk("WORK", 362496, 1024, dosdate(1988, 7, 1), 'N', "the disk", "volumes");
        addfile(d, 0, "LETTER", "TXT", 100, dosdate(1988, 6, 1), dostime(10, 5, 8),
                "Say \"hi\", then go", "Mail, misc");
        uint16_t sub = lfix::addsub(d, "\\UTIL");
        uint16_t arc = addfile(d, sub, "TOOLS", "ARC", 5000, dosdate(1988, 6, 2), 0, "plain");
        uint16_t m = addfile(d, arc, "GREP", "EXE", 1534, dosdate(1988, 5, 30), dostime(22, 14, 6),
                             nullptr, "\"quoted\"");
        cat.filetab[m].disk |= arcmember;
        sel.skipid = 0;
        listfiles(k_print);
    });
    EXPECT_EQ(r.shot.status, 0) << r.shot.all();
    EXPECT_FALSE(r.shot.seen("How many blank lines"));
    std::string bytes = lfix::readfile(r.dir + "/OUT.CSV");
    EXPECT_EQ(bytes.find('\f'), std::string::npos);
    // The ID records are not exported; one record a line.
    EXPECT_EQ(csvrows(r.dir + "/OUT.CSV"),
              "GREP|EXE|1534|5|30|88|22|14|6|WORK       |\\UTIL|TOOLS||\"quoted\"\n"
              "LETTER|TXT|100|6|1|88|10|5|8|WORK       |Root||Say \"hi\", then go|Mail, misc\n"
              "TOOLS|ARC|5000|6|2|88|0|0|0|WORK       |\\UTIL||plain|\n");
    EXPECT_EQ(lfix::crlflines(bytes).size(), 3u) << bytes;
}

TEST(listing_find, ctrl_c_at_more_asks_before_the_next_entry)
{
    struct {
        const char *answer;
        std::vector<std::string> rows; // the second page's entries
    } cases[] = {
        {"n", {"F09", "F08", "F07", "F06", "F05", "F04", "F03", "F02", "F01"}},
        // The entry that began the page is written before the question.
        {"y", {"F09", "Abort printing (Y/N)? Y"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.answer);
        auto r = lfix::run("find-more", {"Enter", "Ctrl-C", c.answer}, [] {
            manyfiles(30);
            cfg.prsize = cfg.prdate = cfg.prvol = cfg.prsubdir = 0;
            sel.skipid = 0;
            listfiles(k_find);
        });
        ASSERT_TRUE(r.shot.script_ended) << r.shot.all();
        EXPECT_TRUE(r.shot.seen("--More--"));
        EXPECT_TRUE(r.shot.seen("Abort printing (Y/N)?"));
        // Page 1: the volume and F30..F09 would be 23; 22 entries fit.
        EXPECT_EQ(r.shot.row(0).substr(r.shot.row(0).size() - 6), "page 2");
        std::vector<std::string> got = listed(r.shot, 2);
        for (auto &g : got)
            if (g.rfind("F", 0) == 0) g = g.substr(0, 3);
        EXPECT_EQ(got, c.rows) << r.shot.all();
    }
}

TEST(listing_find, quick_find_asks_only_for_file_specs)
{
    auto r = lfix::run("quickfind", {"F1?.TXT", "Enter", "Enter"}, [] {
        manyfiles(13);
        cfg.prsize = cfg.prdate = cfg.prsubdir = 0;
        sel.selopts[0] = 3, sel.nopts = 1; // options left by an earlier report
        sel.skipid = 0;
        listfiles(k_quickfind);
    });
    ASSERT_TRUE(r.shot.script_ended) << r.shot.all();
    EXPECT_TRUE(r.shot.seen("Enter file selection specs (one per line):")) << r.shot.all();
    EXPECT_FALSE(r.shot.seen("Available selection options"));
    EXPECT_FALSE(r.shot.seen("Output to"));
    std::vector<std::string> want = {"F13      TXT  MANY", "F12      TXT  MANY",
                                     "F11      TXT  MANY", "F10      TXT  MANY"};
    EXPECT_EQ(listed(r.shot, 2), want) << r.shot.all();
}
