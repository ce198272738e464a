// End-to-end: the reports of the built program in a real terminal (tmux), on
// catalogues made the way a user makes them: fixture images indexed with A,
// or a database file the test writes field by field and the program loads.
// Reports to disk files, export files and the printer sink are read back
// from the host.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/catalog/dbfix.h"
#include "tests/fixtures/images.h"
#include "tests/harness/e2e.h"
#include "tests/harness/session.h"
#include "tests/report/findexample.h"
#include "tests/support/dbimage.h"
#include "tests/support/dosstamp.h"

namespace
{

using support::dosdate;
using support::dostime;

// A database file of the given disks, subdirectories (entry 0, "Root", is
// added) and files, laid out field by field.
std::string dbfile(const std::vector<dbfix::vol> &vols, const std::vector<dbfix::sub> &subs,
                   const std::vector<dbfix::file> &files)
{
    dbfix::bytes out;
    out.line("ZORVELIN");
    out.line("3.37");
    out.w16(static_cast<uint16_t>(vols.size()));
    out.w16(static_cast<uint16_t>(subs.size() + 1));
    out.w16(static_cast<uint16_t>(files.size()));
    for (const dbfix::vol &v : vols) {
        out.raw(v.name, 11);
        out.w32(v.total), out.w32(v.free);
        out.w16(v.files), out.w16(v.subdirs), out.w16(v.indexed);
        out.raw(&v.bootable, 1);
    }
    out.w16(0), out.line("Root");
    for (const dbfix::sub &s : subs)
        out.w16(s.disk), out.line(s.path);
    for (const dbfix::file &f : files) {
        out.fixed(f.name, 9), out.fixed(f.ext, 4);
        out.w16(f.date), out.w16(f.time), out.w32(f.size), out.w16(f.disk), out.w16(f.sub);
        out.text(f.comment);
        out.text(f.category);
    }
    return out.b;
}

// Rows first..last of the screen.
std::vector<std::string> rows(const std::string &screen, size_t first, size_t last)
{
    std::vector<std::string> all;
    size_t at = 0;
    for (;;) {
        size_t nl = screen.find('\n', at);
        all.push_back(screen.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
        if (nl == std::string::npos) break;
        at = nl + 1;
    }
    all.resize(std::max(all.size(), last + 1));
    return {all.begin() + static_cast<long>(first), all.begin() + static_cast<long>(last) + 1};
}

// The disk SYSTEM: COMMAND.COM in the root; README, the archive TOOLS.ARC
// and its member GREP.EXE in \UTIL. The archive is padded after its end
// marker to its catalogued size.
std::string systemdisk(const std::string &dir)
{
    std::string img = fx::mkimage(dir, "system.img", "360K");
    if (img.empty() || !fx::label(img, "SYSTEM")) return "";
    if (!fx::put(img, "COMMAND.COM", std::string(8192, 'C'), "1987-03-17 12:00:00")) return "";
    if (!fx::mkdir(img, "UTIL")) return "";
    if (!fx::put(img, "UTIL/README", std::string(1234, 'r'), "1988-11-02 09:30:14")) return "";
    std::string work = dir + "/arcwork";
    std::string grep;
    uint32_t x = 12345;
    for (int i = 0; i < 1534; i++) {
        x = x * 1103515245u + 12345u; // incompressible enough that arc stores it
        grep += static_cast<char>(x >> 24);
    }
    fx::run("rm -rf " + fx::q(work) + " && mkdir -p " + fx::q(work));
    dbfix::spill(work + "/GREP.EXE", grep);
    if (fx::run("cd " + fx::q(work) + " && touch -d '1988-05-30 22:14:06' GREP.EXE && " +
                "arc a TOOLS.ARC GREP.EXE >/dev/null") != 0)
        return "";
    std::string arc = dbfix::readfile(work + "/TOOLS.ARC");
    if (arc.empty() || arc.size() > 4821) return "";
    arc.resize(4821, '\0');
    if (!fx::put(img, "UTIL/TOOLS.ARC", arc, "1988-06-01 18:02:40")) return "";
    return img;
}

} // namespace

// F with RETURN at the option line after indexing SYSTEM with A, at 9:05 on
// 3 December 1988, under the default settings with .ARC members on.
TEST(e2e_report, find_lists_the_indexed_disk_as_in_the_manual)
{
    std::string dir = scratchdir("e2e-find-golden");
    std::string img = systemdisk(dir);
    ASSERT_FALSE(img.empty());
    ASSERT_TRUE(e2e_settings(dir, {{e2e_arcinfo_flag, 'Y'}}));
    tmuxrun t;
    ASSERT_TRUE(
        e2e_start(t, dir, {{"ZORVCLOCK", "1988-12-03 09:05:00"}, {"ZORVDRIVES", "A=" + img}}))
        << tmux_screen(t);
    ASSERT_TRUE(tmux_adddisk(t)) << tmux_screen(t);
    tmux_keys(t, {"x"});
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    std::string screen = e2e_find(t);
    const std::vector<std::string> &want = findexample;
    EXPECT_EQ(rows(screen, 0, 8), want) << screen;
    e2e_quit(t);
}

// ^V at 9:05 on 3 March 1988 over a loaded database of GAMES and SYSTEM.
// The title names the database file, since the catalogue came from it.
TEST(e2e_report, quick_volume_listing_as_in_the_manual)
{
    std::string dir = scratchdir("e2e-vol-golden");
    ASSERT_TRUE(e2e_settings(dir));
    std::vector<dbfix::vol> vols = {
        {"SYSTEM     ", 30720, 8192, 42, 3, dosdate(1988, 3, 1), 'Y'},
        {"GAMES      ", 20480, 4096, 118, 0, dosdate(1987, 12, 24), 'N'},
    };
    std::vector<dbfix::file> files = {
        {"", "ID", 0, 0, 0, 0, 0, "System disk", nullptr},
        {"", "ID", 0, 0, 0, 1, 0, nullptr, nullptr},
    };
    dbfix::spill(dir + "/GOLDEN.DIR", dbfile(vols, {}, files));
    tmuxrun t;
    ASSERT_TRUE(e2e_start(t, dir, {{"ZORVCLOCK", "1988-03-03 09:05:00"}}, "'*' C:GOLDEN.DIR"))
        << tmux_screen(t);
    tmux_keys(t, {"C-v"});
    ASSERT_TRUE(tmux_waitfor(t, "Hit any key for main menu...")) << tmux_screen(t);
    std::vector<std::string> want = {
        "        GOLDEN.DIR Volume Listing 9:5  March 3, 1988          page 1",
        "  Volume     bytes free   bytes total   files   subdirs   indexed   bootable",
        "GAMES             4096        20480      118        0    12/24/87      N",
        "SYSTEM            8192        30720       42        3     3/ 1/88      Y",
        "Hit any key for main menu...",
    };
    EXPECT_EQ(rows(tmux_screen(t), 0, 4), want) << tmux_screen(t);
    tmux_keys(t, {"Space"});
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt));
    e2e_quit(t);
}

namespace
{

// WORK: 24 files in the root, for listings of several pages.
std::string workdisk(const std::string &dir)
{
    std::string img = fx::mkimage(dir, "work.img", "720K");
    if (img.empty() || !fx::label(img, "WORK")) return "";
    for (int i = 0; i < 24; i++) {
        char name[16];
        snprintf(name, sizeof name, "F%02d.TXT", i);
        if (!fx::put(img, name, std::string(static_cast<size_t>(100 + i), 'x'),
                     "1990-05-17 10:20:30"))
            return "";
    }
    return img;
}

// The lines of a DOS text file, each of which must end in CR LF; the final
// form feed and carriage return are returned as the last "line".
std::vector<std::string> doslines(const std::string &data, bool *crlf)
{
    std::vector<std::string> out;
    *crlf = true;
    size_t at = 0;
    while (at < data.size()) {
        size_t lf = data.find('\n', at);
        if (lf == std::string::npos) {
            out.push_back(data.substr(at));
            break;
        }
        if (lf == 0 || data[lf - 1] != '\r') *crlf = false;
        out.push_back(data.substr(at, lf - at - (lf > at && data[lf - 1] == '\r' ? 1 : 0)));
        at = lf + 1;
    }
    return out;
}

} // namespace

// P to a disk file with headers, 10 lines a page and a left margin of 3.
TEST(e2e_report, print_to_a_disk_file_with_headers_over_several_pages)
{
    std::string dir = scratchdir("e2e-print-file");
    std::string img = workdisk(dir);
    ASSERT_FALSE(img.empty());
    ASSERT_TRUE(e2e_settings(dir, {}, {{e2e_prlines_word, 10}, {e2e_lmargin_word, 3}}));
    tmuxrun t;
    ASSERT_TRUE(
        e2e_start(t, dir, {{"ZORVCLOCK", "1990-06-01 14:30:00"}, {"ZORVDRIVES", "A=" + img}}))
        << tmux_screen(t);
    ASSERT_TRUE(tmux_adddisk(t)) << tmux_screen(t);
    tmux_keys(t, {"x"});
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt));
    tmux_keys(t, {"p", "Enter"});
    ASSERT_TRUE(tmux_waitfor(t, "RETURN for unsorted")) << tmux_screen(t);
    tmux_keys(t, {"Enter"});
    ASSERT_TRUE(tmux_waitfor(t, "(P/S/D/E)?")) << tmux_screen(t);
    tmux_keys(t, {"d"});
    ASSERT_TRUE(tmux_waitfor(t, "Enter disk file name:")) << tmux_screen(t);
    tmux_keys(t, {"OUT.TXT", "Enter"});
    ASSERT_TRUE(tmux_waitfor(t, "Do you want headers in disk file? (Y/N)")) << tmux_screen(t);
    tmux_keys(t, {"y"});
    ASSERT_TRUE(tmux_waitfor(t, "Do you want left margin allowance in disk file? (Y/N)"))
        << tmux_screen(t);
    tmux_keys(t, {"y"});
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    e2e_quit(t);

    std::string data = dbfix::readfile(dir + "/OUT.TXT");
    ASSERT_FALSE(data.empty());
    bool crlf = false;
    std::vector<std::string> lines = doslines(data, &crlf);
    EXPECT_TRUE(crlf) << "every line ends in CR LF";
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "\f\r") << "the report ends with a form feed and a carriage return";
    lines.pop_back();
    // 25 records (the ID record and 24 files) on pages of 10 lines, two of
    // them the headings: 8, 8, 8 and 1 entries.
    const std::string title = "ZORVELIN Listing 14:30  June 1, 1990              page ";
    std::vector<size_t> titles;
    for (size_t i = 0; i < lines.size(); i++)
        if (lines[i].find(title) != std::string::npos) titles.push_back(i);
    ASSERT_EQ(titles.size(), 4u) << data;
    for (size_t p = 0; p < titles.size(); p++) {
        std::string lead = p == 0 ? std::string(11, ' ') : "\f" + std::string(10, ' ');
        EXPECT_EQ(lines[titles[p]], lead + title + std::to_string(p + 1)) << "page " << p + 1;
        size_t end = p + 1 < titles.size() ? titles[p + 1] : lines.size();
        EXPECT_LE(end - titles[p], 10u) << "page " << p + 1 << " is at most 10 lines";
        EXPECT_EQ(lines[titles[p] + 1],
                  "     File name     Size     Last updated     Disk volume Subdirectory");
    }
    EXPECT_EQ(lines[2], "   Volume label                              WORK        Root");
    EXPECT_EQ(lines[3], "   F00      TXT     100   5/17/90  10:20:30  WORK        Root");
    EXPECT_EQ(lines.back(), "   F23      TXT     123   5/17/90  10:20:30  WORK        Root");
}

namespace
{

// Two disks that share files, with comments holding the separator and
// double quotes. WORK is catalogued first, its backup BACKUP second.
std::string shareddb(const std::string &dir)
{
    std::vector<dbfix::vol> vols = {
        {"WORK       ", 737280, 20480, 4, 0, dosdate(1990, 6, 1), 'N'},
        {"BACKUP     ", 737280, 40960, 4, 0, dosdate(1990, 6, 2), 'N'},
    };
    uint16_t d1 = dosdate(1990, 5, 17), d0 = dosdate(1990, 5, 16);
    std::vector<dbfix::file> files = {
        {"", "ID", 0, 0, 0, 0, 0, "Daily work", nullptr},
        {"LETTER", "DOC", 1000, d1, dostime(10, 0, 0), 0, 0, "To Bob, \"urgent\"", "Mail"},
        {"REPORT", "TXT", 2000, d1, dostime(11, 0, 0), 0, 0, "Q2, final", nullptr},
        {"NOTES", "TXT", 300, d1, dostime(12, 0, 0), 0, 0, nullptr, nullptr},
        {"", "ID", 0, 0, 0, 1, 0, nullptr, nullptr},
        // A copy of LETTER a day older: LETTER has no current backup.
        {"LETTER", "DOC", 1000, d0, dostime(10, 0, 0), 1, 0, nullptr, nullptr},
        // A copy of REPORT of the same date but an earlier time: a backup.
        {"REPORT", "TXT", 2000, d1, dostime(9, 0, 0), 1, 0, nullptr, nullptr},
        {"OTHER", "DAT", 5, d1, dostime(8, 0, 0), 1, 0, nullptr, nullptr},
    };
    std::string path = dir + "/SHARED.DIR";
    dbfix::spill(path, dbfile(vols, {}, files));
    return "C:SHARED.DIR";
}

// Runs keys after loading the shared database and returns the screen once
// "Hit any key for main menu..." shows.
std::string report(const std::string &name, const std::vector<std::string> &keys)
{
    std::string dir = scratchdir(name);
    EXPECT_TRUE(e2e_settings(dir));
    std::string db = shareddb(dir);
    tmuxrun t;
    EXPECT_TRUE(e2e_start(t, dir, {}, "'*' " + fx::q(db))) << tmux_screen(t);
    tmux_keys(t, keys);
    EXPECT_TRUE(tmux_waitfor(t, "Hit any key for main menu...")) << tmux_screen(t);
    std::string screen = tmux_screen(t);
    tmux_keys(t, {"Space"});
    EXPECT_TRUE(tmux_waitfor(t, e2e_prompt));
    e2e_quit(t);
    return screen;
}

bool has(const std::string &screen, const std::string &s)
{
    return screen.find(s) != std::string::npos;
}

} // namespace

// P to an export file with a comma: the fields read back with Python's csv
// module, the comments with commas and double quotes whole.
TEST(e2e_report, export_file_reads_back_with_the_csv_module)
{
    std::string dir = scratchdir("e2e-export");
    ASSERT_TRUE(e2e_settings(dir));
    std::string db = shareddb(dir);
    tmuxrun t;
    ASSERT_TRUE(e2e_start(t, dir, {}, "'*' " + fx::q(db))) << tmux_screen(t);
    tmux_keys(t, {"p", "Enter"});
    ASSERT_TRUE(tmux_waitfor(t, "RETURN for unsorted")) << tmux_screen(t);
    tmux_keys(t, {"Enter"});
    ASSERT_TRUE(tmux_waitfor(t, "(P/S/D/E)?")) << tmux_screen(t);
    tmux_keys(t, {"e"});
    ASSERT_TRUE(tmux_waitfor(t, "(comma, space, tab, etc):")) << tmux_screen(t);
    tmux_keys(t, {","});
    ASSERT_TRUE(tmux_waitfor(t, "Enter disk file name:")) << tmux_screen(t);
    tmux_keys(t, {"OUT.CSV", "Enter"});
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    e2e_quit(t);

    std::string data = dbfix::readfile(dir + "/OUT.CSV");
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(data.find('\f'), std::string::npos) << "no page breaks in an export file";
    // One record per file (ID records are not exported): the name, the
    // extension, size, three date parts, hour, minute, second, the volume,
    // the subdirectory, the .ARC name, the comment and the category.
    std::string py = "import csv,sys\n"
                     "for r in csv.reader(open(sys.argv[1], newline='', encoding='cp437')):\n"
                     "    print('|'.join(r))\n";
    dbfix::spill(dir + "/read.py", py);
    std::string got =
        fx::output("python3 " + fx::q(dir + "/read.py") + " " + fx::q(dir + "/OUT.CSV"));
    std::string want = "LETTER|DOC|1000|5|17|90|10|0|0|WORK       |Root||To Bob, \"urgent\"|Mail\n"
                       "REPORT|TXT|2000|5|17|90|11|0|0|WORK       |Root||Q2, final|\n"
                       "NOTES|TXT|300|5|17|90|12|0|0|WORK       |Root|||\n"
                       "LETTER|DOC|1000|5|16|90|10|0|0|BACKUP     |Root|||\n"
                       "REPORT|TXT|2000|5|17|90|9|0|0|BACKUP     |Root|||\n"
                       "OTHER|DAT|5|5|17|90|8|0|0|BACKUP     |Root|||\n";
    EXPECT_EQ(got, want) << data;
}

// P to the printer: ZORVPRN naming a file (appended) and a |command.
TEST(e2e_report, print_to_the_printer_sink)
{
    for (bool piped : {false, true}) {
        SCOPED_TRACE(piped ? "|command" : "file");
        std::string dir = scratchdir(piped ? "e2e-prn-pipe" : "e2e-prn-file");
        ASSERT_TRUE(e2e_settings(dir));
        std::string db = shareddb(dir);
        std::string sink = dir + "/printed.txt";
        tmuxrun t;
        ASSERT_TRUE(e2e_start(t, dir, {{"ZORVPRN", piped ? "|cat >> " + fx::q(sink) : sink}},
                              "'*' " + fx::q(db)))
            << tmux_screen(t);
        tmux_keys(t, {"p", "Enter"});
        ASSERT_TRUE(tmux_waitfor(t, "RETURN for unsorted")) << tmux_screen(t);
        tmux_keys(t, {"1", "Enter"});
        ASSERT_TRUE(tmux_waitfor(t, "(P/S/D/E)?")) << tmux_screen(t);
        tmux_keys(t, {"p"});
        ASSERT_TRUE(
            tmux_waitfor(t, "How many blank lines do you want when first sort key changes?"))
            << tmux_screen(t);
        tmux_keys(t, {"Enter"});
        ASSERT_TRUE(tmux_waitfor(t, "Ready printer - hit any key")) << tmux_screen(t);
        tmux_keys(t, {"Space"});
        ASSERT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
        e2e_quit(t);
        std::string data = dbfix::readfile(sink);
        ASSERT_FALSE(data.empty());
        EXPECT_EQ(data.rfind("        SHARED.DIR Listing  8:00  June 3, 1990", 0), 0u) << data;
        EXPECT_EQ(data.substr(data.size() - 2), "\f\r");
        // Sorted by name: the ID records (empty names) first, then LETTER twice.
        size_t letter = data.find("LETTER   DOC");
        size_t notes = data.find("NOTES    TXT");
        ASSERT_NE(letter, std::string::npos);
        ASSERT_NE(notes, std::string::npos);
        EXPECT_LT(letter, notes);
        // The comment fits the 80 columns beside its line, the category then
        // goes on a line of its own.
        EXPECT_NE(data.find("LETTER   DOC    1000   5/17/90  10:00:00  WORK        Root  To Bob, "
                            "\"urgent\"\r\n     (Mail)\r\n"),
                  std::string::npos)
            << data;
    }
}

// V sorted by free space with comments, to the screen.
TEST(e2e_report, volumes_by_free_space_with_comments)
{
    std::string screen = report("e2e-vol-free", {"v", "1", "y", "s"});
    size_t backup = screen.find("BACKUP           40960");
    size_t work = screen.find("WORK             20480");
    ASSERT_NE(backup, std::string::npos) << screen;
    ASSERT_NE(work, std::string::npos) << screen;
    EXPECT_LT(backup, work) << "most free space first";
    EXPECT_TRUE(has(screen, "  Daily work")) << screen;
}

// U: the files on both disks; ^U: the rest; B: files of WORK without a
// current copy elsewhere.
TEST(e2e_report, duplicates_uniques_and_backups)
{
    // Date and time not required: LETTER and REPORT are on both disks.
    std::string dups = report("e2e-dups", {"u", "Enter", "n", "s"});
    EXPECT_TRUE(has(dups, "Duplicate files")) << dups;
    EXPECT_TRUE(has(dups, "LETTER   DOC")) << dups;
    EXPECT_TRUE(has(dups, "REPORT   TXT")) << dups;
    EXPECT_FALSE(has(dups, "NOTES")) << dups;
    EXPECT_FALSE(has(dups, "OTHER")) << dups;

    // Required: no pair matches in date and time.
    std::string strict = report("e2e-dups-strict", {"u", "Enter", "y", "s"});
    EXPECT_FALSE(has(strict, "LETTER   DOC")) << strict;
    EXPECT_FALSE(has(strict, "REPORT   TXT")) << strict;

    std::string uniq = report("e2e-uniq", {"C-u", "Enter", "n", "s"});
    EXPECT_TRUE(has(uniq, "Unique files")) << uniq;
    EXPECT_TRUE(has(uniq, "NOTES    TXT")) << uniq;
    EXPECT_TRUE(has(uniq, "OTHER    DAT")) << uniq;
    EXPECT_FALSE(has(uniq, "LETTER")) << uniq;

    std::string bak = report("e2e-backups", {"b", "WORK", "Enter", "Enter", "s"});
    EXPECT_TRUE(has(bak, "Files on WORK        without current backups")) << bak;
    EXPECT_TRUE(has(bak, "LETTER   DOC")) << bak << "its copy is a day older";
    EXPECT_FALSE(has(bak, "REPORT   TXT")) << bak << "its copy has the same date";
    EXPECT_TRUE(has(bak, "NOTES    TXT")) << bak << "no copy at all";
    EXPECT_FALSE(has(bak, "OTHER")) << bak << "not on WORK";
}

// C on a freshly indexed disk: a comment and a category typed, another
// comment with two categories from Alt+letter; W saves them, and after a
// restart with that database P prints them beside their files.
TEST(e2e_report, comments_typed_and_from_alt_letters_are_saved_and_printed)
{
    std::string dir = scratchdir("e2e-comments");
    std::string img = fx::mkimage(dir, "notes.img", "360K");
    ASSERT_FALSE(img.empty());
    ASSERT_TRUE(fx::label(img, "NOTES"));
    for (const char *f : {"A.TXT", "B.TXT", "C.TXT"})
        ASSERT_TRUE(fx::put(img, f, "text\r\n", "1990-01-02 03:04:06"));
    ASSERT_TRUE(e2e_settings(dir));
    tmuxrun t;
    ASSERT_TRUE(e2e_start(t, dir, {{"ZORVDRIVES", "A=" + img}})) << tmux_screen(t);
    ASSERT_TRUE(tmux_adddisk(t)) << tmux_screen(t);
    tmux_keys(t, {"x"});
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt));
    tmux_keys(t, {"c", "Enter"});
    ASSERT_TRUE(tmux_waitfor(t, "RETURN for unsorted")) << tmux_screen(t);
    tmux_keys(t, {"Enter"});
    ASSERT_TRUE(tmux_waitfor(t, "Add comments menu")) << tmux_screen(t);
    // The volume's ID record first: skipped (F7 in the IBM PC layout).
    ASSERT_TRUE(tmux_waitfor(t, ".ID")) << tmux_screen(t);
    tmux_keys(t, {"F7"});
    ASSERT_TRUE(tmux_waitfor(t, "A.TXT")) << tmux_screen(t);
    tmux_keys(t, {"First file, typed", "Enter", "Mine", "F9"});
    ASSERT_TRUE(tmux_waitfor(t, "B.TXT")) << tmux_screen(t);
    tmux_keys(t, {"Second", "M-b", "M-u"});
    ASSERT_TRUE(tmux_waitfor(t, "Business, Utilities")) << tmux_screen(t);
    tmux_keys(t, {"F9"});
    ASSERT_TRUE(tmux_waitfor(t, "C.TXT")) << tmux_screen(t);
    tmux_keys(t, {"Not stored", "F10"});
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    tmux_keys(t, {"w", "Enter"});
    ASSERT_TRUE(tmux_waitfor(t, "Ready")) << tmux_screen(t);
    e2e_quit(t);

    dbimage db = dbimage_read(dbfix::readfile(dir + "/ZORVELIN.DIR"));
    EXPECT_TRUE(db.whole);
    EXPECT_EQ(db.disks.size(), 1u);
    const std::vector<dbimage::file> &recs = db.files;
    ASSERT_EQ(recs.size(), 4u);
    EXPECT_FALSE(recs[0].hascomment || recs[0].hascategory) << "the ID record was skipped";
    EXPECT_EQ(recs[1].name + "." + recs[1].ext, "A.TXT");
    EXPECT_TRUE(recs[1].hascomment && recs[1].hascategory);
    EXPECT_EQ(recs[1].comment, "First file, typed");
    EXPECT_EQ(recs[1].category, "Mine");
    EXPECT_EQ(recs[2].comment, "Second");
    EXPECT_EQ(recs[2].category, "Business, Utilities");
    EXPECT_FALSE(recs[3].hascomment || recs[3].hascategory) << "F10 stores nothing";

    tmuxrun again;
    ASSERT_TRUE(e2e_start(again, dir, {{"ZORVCLOCK", "1990-06-04 08:00:00"}}, "'*' C:ZORVELIN.DIR"))
        << tmux_screen(again);
    tmux_keys(again, {"p", "Enter"});
    ASSERT_TRUE(tmux_waitfor(again, "RETURN for unsorted")) << tmux_screen(again);
    tmux_keys(again, {"Enter"});
    ASSERT_TRUE(tmux_waitfor(again, "(P/S/D/E)?")) << tmux_screen(again);
    tmux_keys(again, {"d"});
    ASSERT_TRUE(tmux_waitfor(again, "Enter disk file name:")) << tmux_screen(again);
    tmux_keys(again, {"OUT.TXT", "Enter"});
    ASSERT_TRUE(tmux_waitfor(again, "Do you want headers in disk file? (Y/N)"));
    tmux_keys(again, {"n"});
    ASSERT_TRUE(tmux_waitfor(again, e2e_prompt)) << tmux_screen(again);
    e2e_quit(again);
    std::string out = dbfix::readfile(dir + "/OUT.TXT");
    EXPECT_NE(out.find("A        TXT       6   1/ 2/90   3:04:06  NOTES       Root  First file, "
                       "typed\r\n     (Mine)\r\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("B        TXT       6   1/ 2/90   3:04:06  NOTES       Root  Second\r\n"
                       "     (Business, Utilities)\r\n"),
              std::string::npos)
        << out;
}
