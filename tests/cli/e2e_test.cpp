// zorv end to end: the built binary over database files written by the
// program's own writer; several databases as one collection, the three
// output formats read back by Python's json and csv modules, the exit
// status, and bytes of a catalogue that must not reach a terminal raw.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/cli/clifix.h"
#include "tests/support/catalogue.h"

using clifix::zorv;

namespace
{

// The builder stamps each file with its size as the DOS time.
constexpr uint16_t d88 = (8 << 9) | (3 << 5) | 17;

// a.DIR: disk ALPHA with CHESS.EXE and ZAP.COM; b.DIR (named in lower case
// on the host): disk BETA with ABC.EXE, CHESS.EXE (the same file) and a
// comment with the separator and a quote.
std::string twodbs(const std::string &name)
{
    std::string dir = scratchdir(name);
    clifix::makedb(
        dir + "/a.DIR",
        [] {
            catfix::disk("ALPHA")
                .file("CHESS", "EXE", 1234, d88, "the game", nullptr)
                .file("ZAP", "COM", 55, d88 + 1)
                .done();
        },
        true);
    clifix::makedb(dir + "/b.dir", [] {
        catfix::disk("BETA")
            .file("ABC", "EXE", 7, d88)
            .file("CHESS", "EXE", 1234, d88)
            .file("NOTE", "TXT", 9, d88, "say \"hi\", then go", "Letters")
            .done();
    });
    return dir;
}

// A Python script's output over zorv's standard output.
std::string python(const std::string &dir, const std::string &zorvargs, const std::string &script)
{
    std::string py = dir + "/read.py";
    support::writefile(py, script);
    return support::output("cd " + support::q(dir) + " && env -u ZORVDIR -u ZORVCNF " +
                           support::q(ZORV_CLI) + " " + zorvargs + " | python3 " + support::q(py));
}

} // namespace

TEST(zorv_e2e, find_across_two_databases_merges_and_sorts)
{
    std::string dir = twodbs("cli-e2e-merge");
    auto z = zorv("list -c T.CNF -d a.DIR -d b.dir --sort name,disk '*.EXE' '*.COM'", dir);
    EXPECT_EQ(z.status, 0) << z.err;
    EXPECT_EQ(z.out, "ABC      EXE       7   3/17/88   0:00:14  BETA        Root\n"
                     "CHESS    EXE    1234   3/17/88   0:38:36  ALPHA       Root  the game\n"
                     "CHESS    EXE    1234   3/17/88   0:38:36  BETA        Root\n"
                     "ZAP      COM      55   3/18/88   0:01:46  ALPHA       Root\n");
    // A folder stands for its *.DIR files, whatever their case, in name order.
    auto f = zorv("find -c T.CNF -d . --show-db '*.EXE'", dir);
    EXPECT_EQ(f.status, 0) << f.err;
    EXPECT_EQ(f.out, "a.DIR:CHESS    EXE    1234   3/17/88   0:38:36  ALPHA       Root  the game\n"
                     "b.dir:ABC      EXE       7   3/17/88   0:00:14  BETA        Root\n"
                     "b.dir:CHESS    EXE    1234   3/17/88   0:38:36  BETA        Root\n");
}

TEST(zorv_e2e, dups_and_uniques_compare_across_databases)
{
    std::string dir = twodbs("cli-e2e-dups");
    auto d = zorv("dups -c T.CNF -d a.DIR -d b.dir --format json", dir);
    EXPECT_EQ(d.status, 0) << d.err;
    EXPECT_NE(d.out.find("\"db\":\"a.DIR\",\"disk\":\"ALPHA\",\"dir\":\"Root\",\"name\":\"CHESS\""),
              std::string::npos)
        << d.out;
    EXPECT_NE(d.out.find("\"db\":\"b.dir\",\"disk\":\"BETA\",\"dir\":\"Root\",\"name\":\"CHESS\""),
              std::string::npos)
        << d.out;
    EXPECT_EQ(std::count(d.out.begin(), d.out.end(), '\n'), 2);
    auto u = zorv("uniques -c T.CNF -d a.DIR -d b.dir", dir);
    EXPECT_EQ(u.status, 0) << u.err;
    EXPECT_EQ(u.out.find("CHESS"), std::string::npos) << u.out;
    EXPECT_NE(u.out.find("ZAP"), std::string::npos) << u.out;
    // Volumes of every database.
    auto v = zorv("volumes -c T.CNF -d a.DIR -d b.dir --sort name", dir);
    EXPECT_EQ(v.status, 0) << v.err;
    EXPECT_EQ(v.out.substr(0, 5), "ALPHA");
    EXPECT_NE(v.out.find("\nBETA"), std::string::npos) << v.out;
}

TEST(zorv_e2e, json_reads_back_with_python_as_utf8)
{
    std::string dir = scratchdir("cli-e2e-json");
    clifix::makedb(
        dir + "/T.DIR",
        [] {
            // Code page 437 in names and a disk name: 0x81 u-umlaut, 0x9A
            // U-umlaut, 0x90 E-acute; a member of an archive.
            catfix::disk("DISK\x90")
                .file("N\x81RNB\x9A", "TXT", 10, d88, "plain", "Notes")
                .file("TOOLS", "ARC", 500, d88)
                .member("GREP", "EXE", 300, d88)
                .done();
        },
        true);
    std::string got = python(dir, "find -c T.CNF -d T.DIR --format json",
                             "import json, sys\n"
                             "for line in sys.stdin:\n"
                             "    o = json.loads(line)\n"
                             "    print(o['disk'], o['name'], o['ext'], o['size'], o['date'],\n"
                             "          o['archive'], o['comment'], o['category'], o['dir'])\n");
    EXPECT_EQ(got, "DISK\u00c9 N\u00fcRNB\u00dc TXT 10 1988-03-17T00:00:20 None plain Notes Root\n"
                   "DISK\u00c9 TOOLS ARC 500 1988-03-17T00:15:40 None None None Root\n"
                   "DISK\u00c9 GREP EXE 300 1988-03-17T00:09:24 TOOLS.ARC None None Root\n");
}

TEST(zorv_e2e, csv_reads_back_with_the_csv_module)
{
    std::string dir = twodbs("cli-e2e-csv");
    std::string got = python(dir, "find -c T.CNF -d b.dir --format csv 'NOTE.*'",
                             "import csv, sys\n"
                             "for row in csv.reader(sys.stdin):\n"
                             "    print(len(row), '|'.join(row))\n");
    // name, ext, size, the date's three parts, hour, minute, second, volume,
    // subdirectory, archive, comment, category.
    EXPECT_EQ(got, "14 NOTE|TXT|9|3|17|88|0|0|18|BETA       |Root||say \"hi\", then go|Letters\n");
    std::string semi = python(dir, "find -c T.CNF -d b.dir --format csv --sep ';' 'ABC.*'",
                              "import csv, sys\n"
                              "for row in csv.reader(sys.stdin, delimiter=';'):\n"
                              "    print(row[0], row[1], row[9])\n");
    EXPECT_EQ(semi, "ABC EXE BETA       \n");
}

TEST(zorv_e2e, exit_status_as_grep_has_it)
{
    std::string dir = twodbs("cli-e2e-status");
    support::writefile(dir + "/junk.DIR", "not a database at all\n");
    struct {
        const char *what;
        std::string args;
        int status;
        const char *err; // in standard error
    } cases[] = {
        {"found", "find -c T.CNF -d a.DIR '*.EXE'", 0, ""},
        {"nothing matched", "find -c T.CNF -d a.DIR 'NONE.*'", 1, ""},
        {"a bad flag", "find -c T.CNF -d a.DIR --colour", 2, "--colour"},
        {"a bad date", "find -c T.CNF -d a.DIR --date 13/45/88..", 2, "--date"},
        {"a bad size", "find -c T.CNF -d a.DIR --size lots", 2, "--size"},
        {"a bad sort key", "list -c T.CNF -d a.DIR --sort colour", 2, "--sort"},
        {"a spec too long", "find -c T.CNF -d a.DIR 'ABCDEFGHIJKLM'", 2, "file spec"},
        {"no such database", "find -c T.CNF -d nope.DIR", 2, "File nope.DIR not found"},
        {"not a database", "find -c T.CNF -d junk.DIR", 2, "junk.DIR is not a ZORVELIN database!"},
        {"one bad among good: the good still listed", "find -c T.CNF -d junk.DIR -d a.DIR 'Z*.*'",
         2, "not a ZORVELIN database"},
        {"no subcommand", "", 2, "subcommand"},
        {"no configuration file named", "find -c NOPE.CNF -d a.DIR", 2, "NOPE.CNF"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto z = zorv(c.args, dir);
        EXPECT_EQ(z.status, c.status) << z.err;
        EXPECT_NE(z.err.find(c.err), std::string::npos) << z.err;
        if (c.status == 1) {
            EXPECT_EQ(z.out, "");
        }
    }
    auto good = zorv("find -c T.CNF -d junk.DIR -d a.DIR 'Z*.*'", dir);
    EXPECT_NE(good.out.find("ZAP"), std::string::npos) << good.out;
    auto help = zorv("find --help", dir);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--not-category"), std::string::npos) << help.out;
}

TEST(zorv_e2e, an_escape_byte_never_reaches_standard_output)
{
    std::string dir = scratchdir("cli-e2e-esc");
    clifix::makedb(
        dir + "/T.DIR",
        [] {
            catfix::disk("ESC\x1b[2J")
                .file("A\x1b[31m", "EXE", 10, d88, "x\x1b]0;owned\x07y", "\x1b[5m")
                .done();
        },
        true);
    for (const char *format : {"lines", "csv", "json"}) {
        SCOPED_TRACE(format);
        auto z = zorv(std::string("find -c T.CNF -d T.DIR --headings --format ") + format, dir);
        EXPECT_EQ(z.status, 0) << z.err;
        EXPECT_NE(z.out.find("EXE"), std::string::npos) << z.out;
        EXPECT_EQ(z.out.find('\x1b'), std::string::npos) << z.out;
        EXPECT_EQ(z.out.find('\x07'), std::string::npos) << z.out;
    }
    // Lines and CSV show it as the screen does (a left arrow), JSON escapes it.
    EXPECT_NE(zorv("find -c T.CNF -d T.DIR", dir).out.find("A\u2190[31m"), std::string::npos);
    EXPECT_NE(zorv("find -c T.CNF -d T.DIR --format json", dir).out.find("A\\u001b[31m"),
              std::string::npos);
    auto v = zorv("volumes -c T.CNF -d T.DIR --comments", dir);
    EXPECT_EQ(v.out.find('\x1b'), std::string::npos) << v.out;
}

TEST(zorv_e2e, headings_give_the_disk_files_title_and_page_break)
{
    std::string dir = twodbs("cli-e2e-headings");
    auto z = zorv("find -c T.CNF -d a.DIR --headings", dir);
    EXPECT_EQ(z.status, 0) << z.err;
    EXPECT_NE(z.out.find("A.DIR Listing"), std::string::npos) << z.out;
    EXPECT_NE(z.out.find("  File name     Size     Last updated     Disk volume Subdirectory"),
              std::string::npos)
        << z.out;
    EXPECT_EQ(z.out.back(), '\f');
    auto plain = zorv("find -c T.CNF -d a.DIR", dir);
    EXPECT_EQ(plain.out.find("Listing"), std::string::npos);
    EXPECT_EQ(plain.out.find('\f'), std::string::npos);
}

TEST(zorv_e2e, install_puts_both_programs_their_pages_and_the_completion)
{
    std::string dir = scratchdir("cli-e2e-install");
    support::sh("cmake --install " + support::q(ZORV_BUILD_DIR) + " --prefix " + support::q(dir) +
                " >/dev/null");
    for (const char *f : {"bin/zorvelin", "bin/zorv", "share/man/man1/zorvelin.1",
                          "share/man/man1/zorv.1", "share/bash-completion/completions/zorv"})
        EXPECT_TRUE(support::fileexists(dir + "/" + f)) << f;
    auto v = zorv("--version", dir);
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out.rfind("zorv 3.37", 0), 0u) << v.out;
}

TEST(zorv_e2e, bash_completion_offers_commands_flags_and_databases)
{
    std::string dir = scratchdir("cli-e2e-complete");
    support::writefile(dir + "/ONE.DIR", "");
    support::writefile(dir + "/two.dir", "");
    support::writefile(dir + "/notes.txt", "");
    std::string script = std::string(ZORV_SOURCE_DIR) + "/cli/zorv.bash";
    auto complete = [&](const std::string &words, int cword) {
        return support::output("cd " + support::q(dir) + " && bash -c " +
                               support::q("source " + support::q(script) + "; COMP_WORDS=(" +
                                          words + "); COMP_CWORD=" + std::to_string(cword) +
                                          "; _zorv; echo ${COMPREPLY[@]}"));
    };
    EXPECT_EQ(complete("zorv f", 1), "find\n");
    EXPECT_EQ(complete("zorv volumes --so", 2), "--sort\n");
    EXPECT_EQ(complete("zorv find --not-c", 2), "--not-comment --not-category\n");
    EXPECT_EQ(complete("zorv find -d ''", 3), "ONE.DIR two.dir\n");
    EXPECT_EQ(complete("zorv list --sort a", 3), "arc arcext\n");
}

TEST(zorv_e2e, a_database_named_in_utf8_shows_by_its_name)
{
    std::string dir = twodbs("cli-e2e-utf8name");
    support::writefile(dir + "/caf\u00e9.DIR", support::readfile(dir + "/a.DIR"));
    auto z = zorv("find -c T.CNF -d caf\u00e9.DIR --show-db 'ZAP.*'", dir);
    EXPECT_EQ(z.status, 0) << z.err;
    EXPECT_EQ(z.out.rfind("caf\u00e9.DIR:ZAP", 0), 0u) << z.out;
    auto j = zorv("find -c T.CNF -d caf\u00e9.DIR --format json 'ZAP.*'", dir);
    EXPECT_EQ(j.out.rfind("{\"db\":\"caf\u00e9.DIR\"", 0), 0u) << j.out;
}
