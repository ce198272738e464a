// Host directory drives: DOS names and aliases, attributes, order, name
// resolution, and the file services (text mode, rename, delete, the safe
// replacement).
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/time.h>
#include <unistd.h>

#include "tests/support/files.h"
#include "platform/dos/dosdisk.h"
#include "platform/dos/dosfile.h"
#include "platform/drives/drivemap.h"
#include "platform/sys/heap.h"
#include "platform/drives/hostname.h"
#include "tests/harness/session.h"
#include "tests/platform/drivefix.h"

namespace
{

using support::readstream;

// Each row gives host names in byte order and, at the same index, the DOS name expected for each.
// For x.tar.gz the last dot starts the extension and the other one is dropped, which leaves XTAR,
// the tail ~1 and GZ.
TEST(hostnames, valid_names_show_upper_cased_others_get_aliases)
{
    struct {
        std::vector<std::string> sorted, dos;
    } cases[] = {
        // The first of a group that collides once upper-cased keeps the plain name.
        {{"README.TXT", "Readme.txt", "readme.TXT"},
         {"README.TXT", "README~1.TXT", "README~2.TXT"}},
        {{"Readme.TXT", "readme.txt"}, {"README.TXT", "README~1.TXT"}},
        {{"command.com", "io.sys", "msdos.sys"}, {"COMMAND.COM", "IO.SYS", "MSDOS.SYS"}},
        {{"Long File Name.text"}, {"LONGFI~1.TEX"}},
        {{"a-very-long-name.text", "low.arc"}, {"A-VERY~1.TEX", "LOW.ARC"}},
        {{".bashrc", ".profile", "a+b.c", "x.tar.gz"},
         {"BASHRC~1", "PROFIL~1", "A_B~1.C", "XTAR~1.GZ"}},
        // An alias never takes a name a host file holds plainly.
        {{"COMMAND.COM", "NAME~1", "name"}, {"COMMAND.COM", "NAME~1", "NAME"}},
        {{"NAME~1", "Name", "name"}, {"NAME~1", "NAME", "NAME~2"}},
        {{"\xe6\x97\xa5\xe6\x9c\xac.txt"}, {"__~1.TXT"}}, // no place in code page 437
        // Small accented letters are upper-cased as DOS does it; the capital came first.
        {{"CAF\xc3\x89", "caf\xc3\xa9", "na\xc3\xafve"}, {"CAF\x90", "CAF\x90~1", "NAIVE"}},
        {{"TOOLONGNAME", "A.B.C", "X."}, {"TOOLON~1", "AB~1.C", "X~1"}},
        // A tail a plain name holds is passed over by every later alias.
        {{"LONGNA~2", "long name a", "long name b", "long name c"},
         {"LONGNA~2", "LONGNA~1", "LONGNA~3", "LONGNA~4"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.sorted[0]);
        EXPECT_EQ(dosnames(c.sorted), c.dos);
    }
    std::vector<std::string> many;
    for (int i = 0; i < 12; i++)
        many.push_back("file number " + std::to_string(100 + i));
    auto d = dosnames(many);
    // The tail counts within the eight characters of the name. Index 8 is the ninth file, and ~9
    // leaves room for the six letters FILENU; the tenth file's ~10 is one longer and leaves only
    // FILEN.
    EXPECT_EQ(d[8], "FILENU~9");
    EXPECT_EQ(d[9], "FILEN~10");
    EXPECT_EQ(d[11], "FILEN~12");
    // A folder of thousands of long names: each alias takes the next tail.
    many.clear();
    for (int i = 0; i < 3000; i++)
        many.push_back("file number " + std::to_string(1000 + i));
    d = dosnames(many);
    // The same rule with longer tails: ~999 leaves four letters of the name and ~1000 leaves
    // three.
    EXPECT_EQ(d[998], "FILE~999");
    EXPECT_EQ(d[999], "FIL~1000");
    EXPECT_EQ(d[2999], "FIL~3000");
}

// Gives each test an own host folder, named after the test and mapped as D:. The tests change or
// inspect the folder directly through at() and file(), and through the drive with the DOS calls,
// so each side can be checked against the other.
class hostdrive : public ::testing::Test
{
  protected:
    std::string dir;
    void SetUp() override
    {
        dir = scratchdir(std::string("host-") +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        mapdrives("D=" + dir);
    }
    std::string at(const std::string &name) const { return dir + "/" + name; }
    // Writes straight to the host in binary, past the drive. A folder the drive has already listed
    // may therefore not show the file until dos_diskreset().
    void file(const std::string &name, const std::string &content) const
    {
        std::ofstream(at(name), std::ios::binary) << content;
    }
};

TEST_F(hostdrive, attributes_sizes_dates_and_order)
{
    file("PLAIN.TXT", "12345");
    file("RO.TXT", "r");
    chmod(at("RO.TXT").c_str(), 0444);
    mkdir(at("SUB").c_str(), 0755);
    file("SUB/IN.DAT", "in");
    // Link targets are relative to the folder that holds the link, so the first two resolve inside
    // the test folder. The third names nothing that exists.
    symlink("SUB", at("LINKDIR").c_str());
    symlink("PLAIN.TXT", at("LINKFILE").c_str());
    symlink("nowhere", at("DANGLING").c_str());
    mkfifo(at("FIFO").c_str(), 0644);
    struct tm tm = {};
    // The year counts from 1900 and the month from 0, so this is 15 June 1995, 13:45. The -1 for
    // tm_isdst leaves daylight saving time to mktime, so the local time comes back unchanged.
    tm.tm_year = 95, tm.tm_mon = 5, tm.tm_mday = 15, tm.tm_hour = 13, tm.tm_min = 45;
    tm.tm_sec = 31, tm.tm_isdst = -1;
    struct timeval tv[2] = {{mktime(&tm), 0}, {mktime(&tm), 0}};
    utimes(at("PLAIN.TXT").c_str(), tv);
    tm.tm_year = 70;
    tv[0].tv_sec = tv[1].tv_sec = mktime(&tm);
    utimes(at("RO.TXT").c_str(), tv);

    // Hidden, system and directory entries come only when the search attribute asks for them, so
    // all three bits are needed to see the whole folder.
    auto all = findall("D:\\*.*", fa_hidden | fa_system | fa_dir);
    // Rows stand in the order the entries come. A link to a file shows that file's size and
    // attribute, a link to a folder is marked system as well as directory, and a dangling link or
    // a FIFO is an empty system entry.
    struct {
        const char *name;
        uint8_t attr;
        uint32_t size;
    } want[] = {
        {"DANGLING", fa_system, 0}, {"FIFO", fa_system, 0},    {"LINKDIR", fa_system | fa_dir, 0},
        {"LINKFILE", fa_arch, 5},   {"PLAIN.TXT", fa_arch, 5}, {"RO.TXT", fa_arch | fa_rdonly, 1},
        {"SUB", fa_dir, 0},
    };
    // Stops the test on a wrong count, because the loop and the checks after it index the entries
    // by position.
    ASSERT_EQ(all.size(), std::size(want));
    for (size_t i = 0; i < all.size(); i++) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(all[i].name, want[i].name);
        EXPECT_EQ(all[i].attr, want[i].attr);
        EXPECT_EQ(all[i].size, want[i].size);
    }
    // A DOS date holds the years since 1980 from bit 9 up, the month in bits 5 to 8 and the day in
    // the low five bits. Here that is 15, 6 and 15.
    EXPECT_EQ(all[4].date, ((1995 - 1980) << 9) | (6 << 5) | 15);
    EXPECT_EQ(all[4].time, (13 << 11) | (45 << 5) | 15); // 31 s rounds down to 30
    EXPECT_EQ(all[5].date, (1 << 5) | 1);                // 1970 is clamped to 1980-01-01

    // Past 2107 the date stays at the last DOS can hold; above 4 GiB the size is FFFFFFFFh.
    tm.tm_year = 210;
    // Year 210 is 2110, but the seven bits of the year field end at 127, which is 2107.
    tv[0].tv_sec = tv[1].tv_sec = mktime(&tm);
    utimes(at("RO.TXT").c_str(), tv);
    // Growing the file with truncate gives it a length of 5 GiB, more than a 32-bit size can hold,
    // without writing that much data.
    ASSERT_EQ(truncate(at("PLAIN.TXT").c_str(), 5LL << 30), 0);
    dos_diskreset(); // the folder is read again after a reset
    // LINKFILE has no extension, so the pattern leaves PLAIN.TXT at index 0 and RO.TXT at index 1.
    auto two = findall("D:\\*.TXT", 0);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].size, 0xFFFFFFFFu);
    EXPECT_EQ(two[1].date, (127 << 9) | (12 << 5) | 31);
    // The latest time the fields can show is 23:59:58, as the seconds are kept in units of two and
    // 29 stands for 58.
    EXPECT_EQ(two[1].time, (23 << 11) | (59 << 5) | 29);

    // Attribute 0 finds plain and read-only files only; a subdirectory starts with . and ..
    auto files = findall("D:\\*.*", 0);
    // The three are LINKFILE, PLAIN.TXT and RO.TXT; the folder and the entries marked system are
    // left out.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].name, "LINKFILE");
    auto sub = findall("D:\\SUB\\*.*", fa_dir);
    ASSERT_EQ(sub.size(), 3u);
    EXPECT_EQ(sub[0].name, ".");
    EXPECT_EQ(sub[1].name, "..");
    EXPECT_EQ(sub[2].name, "IN.DAT");
}

TEST_F(hostdrive, wildcards_match_name_and_extension_apart)
{
    for (const char *n : {"A.TXT", "AB.TXT", "ABC.DOC", "B", "README"})
        file(n, "x");
    // A question mark also matches no character at the end of a name, so ab?.* finds AB.TXT as
    // well as ABC.DOC but not A.TXT. A star as the extension accepts an empty one, which is why
    // ?.* finds B.
    struct {
        const char *spec;
        std::vector<std::string> names;
    } cases[] = {
        {"D:\\*.TXT", {"A.TXT", "AB.TXT"}},
        {"D:\\?.*", {"A.TXT", "B"}},
        {"D:\\A*.*", {"A.TXT", "AB.TXT", "ABC.DOC"}},
        {"D:\\*", {"B", "README"}}, // no dot: only names without an extension
        {"d:/ab?.*", {"AB.TXT", "ABC.DOC"}},
        {"D:\\*.D?C", {"ABC.DOC"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.spec);
        std::vector<std::string> got;
        for (auto &e : findall(c.spec, 0))
            got.push_back(e.name);
        EXPECT_EQ(got, c.names);
    }
    int rc = 0;
    // The two failures differ: a folder that exists but holds no match ends with "no more files",
    // while a missing folder gives "path not found".
    EXPECT_TRUE(findall("D:\\*.XYZ", 0, &rc).empty());
    EXPECT_EQ(rc, doserr_nomore);
    EXPECT_TRUE(findall("D:\\NODIR\\*.*", 0, &rc).empty());
    EXPECT_EQ(rc, doserr_nopath);
}

TEST_F(hostdrive, names_resolve_case_insensitively_through_aliases_and_both_separators)
{
    mkdir(at("Sub Dir").c_str(), 0755);
    file("Sub Dir/Long File Name.text", "long");
    file("Sub Dir/NOTE.TXT", "note");
    for (const char *name :
         {"D:\\SUBDIR~1\\LONGFI~1.TEX", "D:/sub dir/long file name.text",
          "d:\\Sub Dir/LONG FILE NAME.TEXT", "D:\\SUBDIR~1\\..\\Sub Dir\\Long File Name.text"}) {
        SCOPED_TRACE(name);
        FILE *fp = dos_fopen(name, "rb");
        ASSERT_NE(fp, nullptr);
        EXPECT_EQ(readstream(fp), "long");
    }
    int err = 0;
    EXPECT_EQ(dos_fopen("D:\\NOPE\\X.TXT", "rb", &err), nullptr);
    EXPECT_EQ(err, doserr_nopath);
    EXPECT_EQ(dos_fopen("D:\\SUBDIR~1\\NONE.TXT", "rb", &err), nullptr);
    EXPECT_EQ(err, doserr_nofile);
    EXPECT_EQ(dos_fopen("D:\\SUBDIR~1", "rb", &err), nullptr);
    EXPECT_EQ(err, doserr_access); // a directory
    // A new file gets the name as given.
    FILE *fp = dos_fopen("D:\\sub dir\\New.Txt", "wb");
    ASSERT_NE(fp, nullptr);
    fputs("n", fp);
    fclose(fp);
    EXPECT_EQ(support::readfile(at("Sub Dir/New.Txt")), "n");
}

TEST_F(hostdrive, a_folder_copied_from_a_floppy_shows_its_dos_names)
{
    struct {
        const char *host, *dos;
        uint8_t attr;
    } want[] = {
        // In the byte order of the host names, as the entries come.
        {".git", "GIT~1", fa_dir | fa_hidden},   {".profile", "PROFIL~1", fa_arch | fa_hidden},
        {"Readme.TXT", "README.TXT", fa_arch},   {"a-very-long-name.text", "A-VERY~1.TEX", fa_arch},
        {"command.com", "COMMAND.COM", fa_arch}, {"low.arc", "LOW.ARC", fa_arch},
        {"readme.txt", "README~1.TXT", fa_arch},
    };
    for (auto &w : want) {
        if (w.attr & fa_dir)
            mkdir(at(w.host).c_str(), 0755);
        else
            file(w.host, std::string("bytes of ") + w.host);
    }
    auto all = findall("D:\\*.*", fa_hidden | fa_system | fa_dir);
    ASSERT_EQ(all.size(), std::size(want));
    for (size_t i = 0; i < all.size(); i++) {
        SCOPED_TRACE(want[i].host);
        EXPECT_EQ(all[i].name, want[i].dos);
        EXPECT_EQ(all[i].attr, want[i].attr);
        if (want[i].attr & fa_dir) continue;
        // Each DOS name, in any case, opens the host file behind it.
        std::string lower = want[i].dos;
        for (char &c : lower)
            c = char(tolower(static_cast<unsigned char>(c)));
        for (const std::string &name : {std::string(want[i].dos), lower}) {
            if (name == "readme.txt") continue; // the host name itself, matched exactly below
            FILE *fp = dos_fopen(("D:\\" + name).c_str(), "rb");
            ASSERT_NE(fp, nullptr) << name;
            EXPECT_EQ(readstream(fp), std::string("bytes of ") + want[i].host) << name;
        }
    }
    EXPECT_EQ(readstream(dos_fopen("D:\\readme.txt", "rb")), "bytes of readme.txt");
    // Attribute 0 (the file scan) and 10h (the subdirectory scan) leave the dot names out.
    std::vector<std::string> plain, dirs;
    for (auto &e : findall("D:\\*.*", 0))
        plain.push_back(e.name);
    for (auto &e : findall("D:\\*.*", fa_dir))
        dirs.push_back(e.name);
    std::vector<std::string> files = {"README.TXT", "A-VERY~1.TEX", "COMMAND.COM", "LOW.ARC",
                                      "README~1.TXT"};
    EXPECT_EQ(plain, files);
    EXPECT_EQ(dirs, files);
}

TEST(hostlabel, the_map_gives_a_label_upper_cased_and_cut_to_eleven)
{
    // The options after the path may come in either order, and an empty label equals none. A colon
    // that starts no option stays in the path, as in /tmp/a:b. The two UTF-8 bytes of the small
    // accented e become the single code page 437 byte 90h, its capital.
    struct {
        std::string text, path, label;
        bool ro;
    } cases[] = {
        {"D=/tmp/x:label=WORK", "/tmp/x", "WORK", false},
        {"D=/tmp/x:label=work disk", "/tmp/x", "WORK DISK", false},
        {"D=/tmp/x:label=averylonglabelname", "/tmp/x", "AVERYLONGLA", false},
        {"D=/tmp/x:ro:label=Back", "/tmp/x", "BACK", true},
        {"D=/tmp/x:label=Back:ro", "/tmp/x", "BACK", true},
        {"D=/tmp/x:label=caf\xc3\xa9", "/tmp/x", "CAF\x90", false},
        {"D=/tmp/x:label=", "/tmp/x", "", false},
        {"D=/tmp/x", "/tmp/x", "", false},
        {"D=/tmp/a:b", "/tmp/a:b", "", false},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.text);
        auto v = parse_zorvdrives(c.text.c_str());
        ASSERT_EQ(v.size(), 1u);
        ASSERT_EQ(v[0].paths.size(), 1u);
        EXPECT_EQ(v[0].paths[0], c.path);
        EXPECT_EQ(v[0].label, c.label);
        EXPECT_EQ(v[0].ro, c.ro);
    }
}

// The label entry the extended FCB search finds on drive (1-based), or "(none)".
std::string fcblabel(int drive1)
{
    // An extended FCB puts seven bytes before the ordinary one: the mark FFh at 0, five reserved
    // bytes and the search attribute at 6. The drive then stands at 7 and the 11-character name at
    // 8.
    uint8_t fcb[44] = {}, dta[64] = {};
    fcb[0] = 0xFF;
    fcb[6] = fa_label;
    fcb[7] = uint8_t(drive1);
    // Question marks in all eleven places match whatever label there is.
    memset(fcb + 8, '?', 11);
    dos_setdta(dta);
    if (dos_fcbfind(fcb) != 0) return "(none)";
    // The result in the transfer area has the same prefix and drive byte, so the directory entry
    // starts at 8 and its attribute follows the 11 name bytes at 19.
    EXPECT_EQ(dta[19], fa_label);
    return std::string(reinterpret_cast<char *>(dta + 8), 11);
}

TEST(hostlabel, a_labelled_folder_shows_its_label_and_keeps_it)
{
    std::string dir = scratchdir("host-label");
    // Both drives show the same folder, but only D: has a label in the map. The label on one and
    // none on the other shows that it belongs to the drive and not to the folder.
    mapdrives("D=" + dir + ":label=Work;E=" + dir);
    EXPECT_EQ(fcblabel(4), "WORK       ");
    EXPECT_EQ(fcblabel(5), "(none)");
    // The label lives in the map: a new label is refused and the old one stays.
    uint8_t fcb[44] = {};
    fcb[0] = 0xFF;
    fcb[6] = fa_label;
    fcb[7] = 4;
    memcpy(fcb + 8, "WORK       ", 11);
    // A rename takes the new name from offset 17 of the ordinary FCB, which is 24 here after the
    // seven-byte prefix. The create call below uses the same block.
    memcpy(fcb + 24, "OTHER      ", 11);
    EXPECT_NE(dos_fcbrename(fcb), 0);
    EXPECT_NE(dos_fcbcreate(fcb), 0);
    EXPECT_EQ(fcblabel(4), "WORK       ");
}

TEST_F(hostdrive, text_mode_translates_line_ends_and_stops_at_ctrl_z)
{
    FILE *fp = dos_fopen("D:\\T.TXT", "w");
    ASSERT_NE(fp, nullptr);
    fputs("one\ntwo\n", fp);
    fclose(fp);
    EXPECT_EQ(support::readfile(at("T.TXT")), "one\r\ntwo\r\n");
    EXPECT_EQ(readstream(dos_fopen("D:\\T.TXT", "r")), "one\ntwo\n");
    EXPECT_EQ(readstream(dos_fopen("D:\\T.TXT", "rb")), "one\r\ntwo\r\n");
    // A CR LF split by the stream buffer, a lone CR, and Ctrl-Z.
    std::string big(4095, 'x');
    file("B.TXT", big + "\r\nlone\rcr\r\nend\x1a"
                        "after");
    EXPECT_EQ(readstream(dos_fopen("D:\\B.TXT", "r")), big + "\nlone\rcr\nend");
    fp = dos_fopen("D:\\T.TXT", "a");
    fputs("three\n", fp);
    fclose(fp);
    EXPECT_EQ(support::readfile(at("T.TXT")), "one\r\ntwo\r\nthree\r\n");
}

TEST_F(hostdrive, rename_and_delete_with_dos_errors)
{
    file("A.TXT", "a");
    file("B.TXT", "b");
    mkdir(at("DIR").c_str(), 0755);
    // The rows run in order on the same files. The first two fail and must leave A.TXT in place,
    // the third renames it, and the fourth moves the result into another folder.
    struct {
        const char *from, *to;
        int rc;
    } renames[] = {
        {"D:\\A.TXT", "D:\\B.TXT", doserr_access}, // never over an existing file
        {"D:\\NONE.TXT", "D:\\C.TXT", doserr_nofile},
        {"D:\\A.TXT", "D:\\C.TXT", 0},
        {"D:\\C.TXT", "D:\\DIR\\C.TXT", 0},
    };
    for (auto &r : renames) {
        SCOPED_TRACE(std::string(r.from) + " -> " + r.to);
        EXPECT_EQ(dos_rename(r.from, r.to), r.rc);
    }
    EXPECT_EQ(support::readfile(at("DIR/C.TXT")), "a");
    // A folder cannot be deleted as a file; the refusal is an access error, unlike that for a
    // missing name.
    EXPECT_EQ(dos_unlink("D:\\DIR"), doserr_access);
    EXPECT_EQ(dos_unlink("D:\\NONE.TXT"), doserr_nofile);
    EXPECT_EQ(dos_unlink("D:\\B.TXT"), 0);
    EXPECT_NE(access(at("B.TXT").c_str(), F_OK), 0);
}

TEST_F(hostdrive, safe_replacement_keeps_the_old_file_until_everything_is_written)
{
    file("DATA.DIR", "old contents");
    // The stream writes to a temporary, and the real name keeps its old contents until
    // dos_fcommit. Commit and discard each finish with the stream, so no fclose follows either of
    // them.
    FILE *fp = dos_fcreatetemp("D:\\DATA.DIR");
    ASSERT_NE(fp, nullptr);
    fputs("new contents", fp);
    EXPECT_EQ(support::readfile(at("DATA.DIR")), "old contents");
    EXPECT_EQ(dos_fcommit(fp, "D:\\DATA.DIR"), 0);
    EXPECT_EQ(support::readfile(at("DATA.DIR")), "new contents");

    // A write that fails (disk full) leaves the old file and no temporary.
    for (long n : {0L, 5L, 4096L}) {
        SCOPED_TRACE(n);
        fp = dos_fcreatetemp("D:\\DATA.DIR");
        ASSERT_NE(fp, nullptr);
        dosfile_failafter(n);
        std::string big(10000, 'z');
        // The result of fwrite is not checked, because buffered data may fail only when it is
        // flushed. The commit has to report the failure in either case. The 10000 bytes exceed
        // each of the three limits.
        fwrite(big.data(), 1, big.size(), fp);
        EXPECT_NE(dos_fcommit(fp, "D:\\DATA.DIR"), 0);
        // Lifts the limit again so that it does not reach the next pass or later tests.
        dosfile_failafter(-1);
        EXPECT_EQ(support::readfile(at("DATA.DIR")), "new contents");
    }
    fp = dos_fcreatetemp("D:\\DATA.DIR");
    fputs("thrown away", fp);
    EXPECT_EQ(dos_fdiscard(fp), 0);
    EXPECT_EQ(support::readfile(at("DATA.DIR")), "new contents");
    // Asks for hidden and system entries too, so a leftover temporary with one of those attributes
    // would also be counted.
    auto left = findall("D:\\*.*", fa_hidden | fa_system);
    ASSERT_EQ(left.size(), 1u); // no temporary files left behind
    EXPECT_EQ(left[0].name, "DATA.DIR");
}

TEST_F(hostdrive, a_read_only_folder_refuses_every_change)
{
    file("KEEP.TXT", "keep");
    mapdrives("D=" + dir + ":ro");
    int err = 0;
    for (const char *mode : {"w", "wb", "a", "r+"}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(dos_fopen("D:\\KEEP.TXT", mode, &err), nullptr);
        EXPECT_EQ(err, doserr_access);
    }
    EXPECT_EQ(dos_rename("D:\\KEEP.TXT", "D:\\NEW.TXT"), doserr_access);
    EXPECT_EQ(dos_unlink("D:\\KEEP.TXT"), doserr_access);
    EXPECT_EQ(dos_fcreatetemp("D:\\KEEP.TXT", &err), nullptr);
    EXPECT_EQ(readstream(dos_fopen("D:\\KEEP.TXT", "rb")), "keep");
    EXPECT_EQ(support::readfile(at("KEEP.TXT")), "keep");
}

TEST_F(hostdrive, the_printer_is_a_file_or_a_command)
{
    // A value that starts with | is a command that receives the output; otherwise it is the path
    // of a file. The names PRN, prn: and LPT1 all reach the printer, and as on other files only
    // text mode turns a newline into CR LF.
    struct {
        std::string zorvprn, name, mode, file, want;
    } cases[] = {
        {at("lpt.txt"), "PRN", "w", at("lpt.txt"), "old\nline 1\r\nline 2\r\n"},
        {"|cat >> " + at("piped.txt"), "prn:", "w", at("piped.txt"), "old\nline 1\r\nline 2\r\n"},
        {at("raw.txt"), "LPT1", "wb", at("raw.txt"), "old\nline 1\nline 2\n"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.zorvprn);
        // file() puts the folder in front again, so the folder and the slash are cut off here. The
        // old line is there to show that printing appends.
        file(c.file.substr(dir.size() + 1), "old\n");
        setenv("ZORVPRN", c.zorvprn.c_str(), 1);
        FILE *fp = dos_fopen(c.name.c_str(), c.mode.c_str());
        ASSERT_NE(fp, nullptr);
        fputs("line 1\nline 2\n", fp);
        // The file is read straight after this, so for the piped case fclose must not return
        // before the command has finished writing.
        EXPECT_EQ(fclose(fp), 0);
        EXPECT_EQ(support::readfile(c.file), c.want); // appended
    }
    // The folders on this path do not exist, so the printer file cannot be created and the open
    // reports an access error.
    setenv("ZORVPRN", (dir + "/no/such/dir/prn").c_str(), 1);
    int err = 0;
    EXPECT_EQ(dos_fopen("PRN", "w", &err), nullptr);
    EXPECT_EQ(err, doserr_access);
    unsetenv("ZORVPRN");
}

TEST_F(hostdrive, free_space_comes_from_statvfs)
{
    struct statvfs v;
    ASSERT_EQ(statvfs(dir.c_str(), &v), 0);
    // Drive 4 is D:, counted from 1. In the result ax is the sectors per cluster, bx the free
    // clusters, cx the bytes per sector and dx the total clusters; FFFFh in ax means an invalid
    // drive.
    dosfree f = dos_getfree(4);
    ASSERT_NE(f.ax, 0xFFFF);
    EXPECT_EQ(f.cx, 512);
    uint64_t total = uint64_t(v.f_blocks) * v.f_frsize, avail = uint64_t(v.f_bavail) * v.f_frsize;
    uint64_t ours = uint64_t(f.ax) * f.cx * f.dx;
    // The cluster count has 16 bits, so with 128 sectors of 512 bytes the most that fits is 65535
    // * 65536 = 4294901760 bytes, just under 4 GiB. The totals are compared only when the host
    // file system is smaller than that.
    if (total < 0xFFFFull * 128 * 512) {
        // Two clusters of tolerance cover the rounding to whole clusters.
        EXPECT_NEAR(double(ours), double(total), double(f.ax) * f.cx * 2);
    }
    // Only an upper limit is checked, since a large host disk may have far more room than the
    // fields can express.
    EXPECT_LE(uint64_t(f.ax) * f.cx * f.bx, avail + uint64_t(f.ax) * f.cx);
}

} // namespace

namespace
{

// The host file is read in blocks ahead of the program's 2048-byte buffer;
// reads, seeks, positions and writes still act where the program stands,
// across those blocks.
TEST(hoststreams, reads_ahead_of_the_buffer_keep_position_and_writes_in_place)
{
    std::string dir = scratchdir("host-ahead");
    mapdrives("D=" + dir);
    std::string bytes(200000, '\0');
    // The letters repeat every 26 bytes, and the term i / 1000 shifts them at each thousandth
    // byte, so data taken from a wrong place is unlikely to look right.
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = char('a' + (i * 7 + i / 1000) % 26);
    support::writefile(dir + "/BIG.DAT", bytes);
    FILE *fp = dos_fopen("D:\\BIG.DAT", "rb+");
    ASSERT_NE(fp, nullptr);
    static char buf[2048];
    // setvbuf has to come before any other operation on the stream, and the buffer must stay valid
    // until fclose.
    setvbuf(fp, buf, _IOFBF, sizeof buf);
    // Checks the position before and after each read, so reading ahead must not show through
    // ftell.
    auto readat = [&](long at, size_t n) {
        std::string got(n, '\0');
        EXPECT_EQ(ftell(fp), at);
        EXPECT_EQ(fread(got.data(), 1, n, fp), n);
        EXPECT_EQ(got, bytes.substr(size_t(at), n)) << "at " << at;
        EXPECT_EQ(ftell(fp), at + long(n));
    };
    readat(0, 5000);
    ASSERT_EQ(fseek(fp, 65530, SEEK_SET), 0); // across the first block's end
    readat(65530, 20);
    ASSERT_EQ(fseek(fp, 100000, SEEK_SET), 0);
    readat(100000, 10);
    // The last read ended at 100010, so 50 back is 99960, a place already passed.
    ASSERT_EQ(fseek(fp, -50, SEEK_CUR), 0);
    readat(99960, 10);
    // C requires a positioning call between a read and a write on an update stream. The read ended
    // at 99970, so XYZ goes there.
    ASSERT_EQ(fseek(fp, 0, SEEK_CUR), 0); // between a read and a write
    ASSERT_EQ(fwrite("XYZ", 1, 3, fp), 3u);
    // This seek likewise separates the write from the next read. The expected bytes are changed in
    // the same way before the comparison, which spans the written place.
    ASSERT_EQ(fseek(fp, 99965, SEEK_SET), 0);
    bytes.replace(99970, 3, "XYZ");
    readat(99965, 20);
    ASSERT_EQ(fseek(fp, 0, SEEK_END), 0);
    EXPECT_EQ(ftell(fp), long(bytes.size()));
    fclose(fp);
    // Comparing the whole file shows that the write changed its three bytes and nothing else.
    EXPECT_EQ(support::readfile(dir + "/BIG.DAT"), bytes);
}

TEST(hoststreams, the_stream_buffer_comes_from_the_budgeted_heap)
{
    std::string dir = scratchdir("host-heap");
    mapdrives("D=" + dir);
    std::ofstream(dir + "/A.TXT") << "a";
    // The later figures are compared with this one, as the heap may already be in use: opening
    // must raise it and closing must bring it back exactly.
    size_t before = heap_inuse();
    FILE *fp = dos_fopen("D:\\A.TXT", "rb");
    ASSERT_NE(fp, nullptr);
    EXPECT_GT(heap_inuse(), before);
    fclose(fp);
    EXPECT_EQ(heap_inuse(), before);
    // The budget is set relative to the current use, which leaves 100 bytes whatever is already
    // allocated.
    heap_setbudget(heap_inuse() + 100); // no room for a buffer
    int err = 0;
    EXPECT_EQ(dos_fopen("D:\\A.TXT", "rb", &err), nullptr);
    EXPECT_EQ(err, 8); // insufficient memory
    // Gives later tests in the same process a working budget of 16 MiB again.
    heap_setbudget(16u << 20);
}

} // namespace

// The names and sizes one search of the folder finds, "NAME.EXT=size" each.
static std::string listed(const std::string &spec)
{
    std::string s;
    // Searching with fa_dir includes folders, which show size 0, and the . and .. entries of a
    // subfolder.
    for (const found &f : findall(spec, fa_dir))
        s += f.name + "=" + std::to_string(f.size) + " ";
    return s;
}

TEST_F(hostdrive, a_folder_changed_between_two_searches_shows_the_change)
{
    file("A.TXT", "a");
    mkdir(at("SUB").c_str(), 0755);
    file("SUB/IN.TXT", "in");
    // Each change builds on the ones before it, so the rows cannot be reordered: NEW.TXT is
    // created with 5 bytes, grows to 8 and is deleted again later.
    struct {
        const char *what;
        std::function<void()> change;
        const char *spec, *want;
    } cases[] = {
        {"nothing", [] {}, "D:\\*.*", "A.TXT=1 SUB=0 "},
        {"a file written through the drive",
         [] {
             FILE *fp = dos_fopen("D:\\SUB\\NEW.TXT", "wb");
             ASSERT_NE(fp, nullptr);
             fputs("12345", fp);
             fclose(fp);
         },
         "D:\\SUB\\*.*", ".=0 ..=0 IN.TXT=2 NEW.TXT=5 "},
        {"a file grown through an open stream",
         [] {
             FILE *fp = dos_fopen("D:\\SUB\\NEW.TXT", "ab");
             ASSERT_NE(fp, nullptr);
             // Lists the folder while the stream is open, so the size of 5 has just been read. The
             // bytes written afterwards must still show as 8 in the next search.
             EXPECT_EQ(listed("D:\\SUB\\*.*"), ".=0 ..=0 IN.TXT=2 NEW.TXT=5 ");
             fputs("678", fp);
             fclose(fp);
         },
         "D:\\SUB\\*.*", ".=0 ..=0 IN.TXT=2 NEW.TXT=8 "},
        {"a rename through the drive",
         [] { ASSERT_EQ(dos_rename("D:\\SUB\\IN.TXT", "D:\\SUB\\OUT.TXT"), 0); }, "D:\\SUB\\*.*",
         ".=0 ..=0 NEW.TXT=8 OUT.TXT=2 "},
        {"a delete through the drive", [] { ASSERT_EQ(dos_unlink("D:\\SUB\\NEW.TXT"), 0); },
         "D:\\SUB\\*.*", ".=0 ..=0 OUT.TXT=2 "},
        {"a file made on the host, then a disk reset",
         [this] {
             // The drive does not see files made directly on the host, so the reset is what brings
             // the new name into the next listing.
             file("HOST.TXT", "host");
             dos_diskreset();
         },
         "D:\\*.*", "A.TXT=1 HOST.TXT=4 SUB=0 "},
        {"a folder made on the host, then a disk reset",
         [this] {
             mkdir(at("SUB/DEEP").c_str(), 0755);
             file("SUB/DEEP/X.TXT", "x");
             dos_diskreset();
         },
         "D:\\SUB\\DEEP\\*.*", ".=0 ..=0 X.TXT=1 "},
    };
    // Without these first searches no earlier listing would exist, and the changes could not show
    // that an old one is dropped.
    EXPECT_EQ(listed("D:\\*.*"), "A.TXT=1 SUB=0 "); // both folders now read once
    EXPECT_EQ(listed("D:\\SUB\\*.*"), ".=0 ..=0 IN.TXT=2 ");
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_EQ(listed(c.spec), c.want);
    }
}

TEST_F(hostdrive, searches_read_the_folder_again_only_after_a_reset_or_a_change)
{
    file("A.TXT", "a");
    EXPECT_EQ(listed("D:\\*.*"), "A.TXT=1 ");
    file("LATE.TXT", "late"); // behind the drive's back, with no reset since
    // The old listing is the expected result here: a repeated search is answered from what was
    // read before, and only the reset below makes the new file appear.
    EXPECT_EQ(listed("D:\\*.*"), "A.TXT=1 ");
    dos_diskreset();
    EXPECT_EQ(listed("D:\\*.*"), "A.TXT=1 LATE.TXT=4 ");
}
