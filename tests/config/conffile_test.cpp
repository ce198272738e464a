// The configuration file: the default file's bytes, a file read and written
// back unchanged, damaged and foreign files, screen settings the console
// cannot use, and a save that fails part-way.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "main/program.h"
#include "platform/dos/dosfile.h"
#include "tests/catalog/dbfix.h"
#include "tests/config/conffix.h"
#include "tests/harness/session.h"

namespace
{

// The default settings laid out item by item as the file format says.
std::string defaultfile()
{
    dbfix::bytes b;
    b.line("ZORconfig");
    // The two drive letters follow the ten bytes of the magic line, so they sit at offsets 10 and
    // 11, where later tests overwrite them.
    b.raw("AA", 2);
    // An unnamed category still writes an empty line, so each letter keeps its place and a reader
    // can find the end of the categories by counting 26 line feeds.
    for (char c = 'A'; c <= 'Z'; c++)
        b.line(c == 'B'   ? "Business"
               : c == 'G' ? "Games"
               : c == 'U' ? "Utilities"
               : c == 'W' ? "Word Processing"
                          : "");
    // snowchk wantraw expert makebak arcinfo pfibm color truncate oneline pagepause
    // dupflag prsize prdate prtime prsecs prvol prsubdir prarcname prcomment prcateg
    b.raw("NNNYNYNNYN"
          "NYYYYYYYYY",
          20);
    // Ten reserved bytes fill the flag block up to 30. The flags start at 75, so the words that
    // follow start at 105.
    b.raw("NNNNNNNNNN", 10);
    // Other tests patch these words by byte offset from conffix::wordsat: +0 is the file limit, +2
    // the disk limit, +6 the printer width, +10 the date style, and +14, +16 and +18 the video
    // segment, screen mode and rows. A word inserted here would shift every later offset.
    for (uint16_t w : std::initializer_list<uint16_t>{3000, 300, 600, 80, 60, 0, 0, 0, 0, 25, 80})
        b.w16(w);
    for (int i = 0; i < 10; i++)
        b.w16(0);
    for (uint16_t w : std::initializer_list<uint16_t>{0, 1, 0, 0, 7, 7, 0, 0, 0, 0, 7, 0})
        b.w16(w);
    b.line("COMMAND");
    b.line("COM");
    // Two line feeds in one word, an empty name and an empty extension after the last exception.
    // Both bytes are equal, so byte order does not matter here.
    b.w16(0x0A0A);
    return b.b;
}

// Names of the entries directly in dir, without their paths. A set makes the comparison
// independent of the order in which the directory is read.
std::set<std::string> listing(const std::string &dir)
{
    std::set<std::string> names;
    for (auto &e : std::filesystem::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// O at once answered No, then the settings saved under the default name.
// (A file read at start-up is followed by the database name question: ESC.)
const std::vector<std::string> resave = {"Esc", "o", "n", "y", "Enter"};

// Starts the program in dir with the configuration file already there and plays the keys. What an
// earlier run left in dir is still present, so a caller that loops has to rewrite the file first.
screenshot run(const std::string &dir, std::vector<std::string> keys)
{
    session s = conffix::in(dir);
    s.keys = std::move(keys);
    return run_session(s);
}

// Overwrites two bytes in place, low byte first as the file stores its words: 500 is 0x01F4 and
// becomes F4 01. The length never changes, and at + 1 must lie inside data.
void putword(std::string &data, size_t at, uint16_t w)
{
    data[at] = char(w & 0xFF);
    data[at + 1] = char(w >> 8);
}

} // namespace

TEST(conffile, the_default_file_is_185_bytes_in_the_file_layout)
{
    std::string dir = scratchdir("conffile-default");
    screenshot sh;
    std::string data = conffix::savedefaults(dir, &sh);
    EXPECT_TRUE(sh.seen("Configuration file C:ZORVELIN.CNF not found, configuration unchanged"))
        << sh.all();
    // 10 for the magic line, 2 drives, 63 for the categories (37 characters and 26 line feeds), 30
    // flag bytes, 66 for 33 words, 12 for COMMAND and COM with their line feeds, and the 2 closing
    // line feeds.
    EXPECT_EQ(data.size(), 185u);
    EXPECT_EQ(data, defaultfile());
}

TEST(conffile, a_file_read_and_saved_again_gives_the_same_bytes)
{
    std::string dir = scratchdir("conffile-roundtrip");
    std::string data = conffix::savedefaults(dir);
    // Settings away from the defaults: drives B and C, a longer category, flags,
    // limits, a printer width of -1, date style 3, two exceptions.
    data[10] = 'B';
    data[11] = 'C';
    size_t words = conffix::wordsat;
    putword(data, words + 0, 500);
    putword(data, words + 2, 40);
    putword(data, words + 4, 90);
    putword(data, words + 6, 0xFFFF);
    putword(data, words + 10, 3);
    data[conffix::flagsat + 2] = 'Y'; // expert
    data[conffix::flagsat + 4] = 'Y'; // arcinfo
    data.replace(data.size() - 14, 12, std::string("COMMAND\nCOM\n\nBAK\n*\nTMP\n"));
    dbfix::spill(dir + "/ZORVELIN.CNF", data);
    screenshot sh = run(dir, resave);
    EXPECT_TRUE(sh.seen("drive(s) B and C")) << sh.all();
    EXPECT_TRUE(sh.seen("Limit of    500 files")) << sh.all();
    EXPECT_TRUE(sh.seen("Printer is -1 columns wide")) << sh.all();
    EXPECT_TRUE(sh.seen("Dates are printed as 01-Jan-87")) << sh.all();
    EXPECT_TRUE(sh.seen("Exceptions list: COMMAND.COM  .BAK  *.TMP")) << sh.all();
    EXPECT_FALSE(sh.seen("Error writing configuration file")) << sh.all();
    EXPECT_EQ(dbfix::readfile(dir + "/ZORVELIN.CNF"), data);
}

TEST(conffile, damaged_and_foreign_files_are_reported_and_the_dialog_follows)
{
    std::string dir = scratchdir("conffile-damaged");
    std::string good = conffix::savedefaults(dir);
    struct {
        const char *what;
        std::string data;
    } cases[] = {
        {"empty", ""},
        {"foreign", "GIF89a\n\x01\x02\x03"},
        {"ends after the categories", good.substr(0, conffix::flagsat)},
        {"ends inside the words", good.substr(0, conffix::wordsat + 7)},
        {"ends inside the colours", good.substr(0, good.size() - 20)},
        {"ends inside the exceptions", good.substr(0, good.size() - 3)},
        {"a flag byte 0xFF", good.substr(0, conffix::flagsat) + "\xff" + good.substr(76)},
        {"a drive that is no letter", good.substr(0, 10) + "1" + good.substr(11)},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        dbfix::spill(dir + "/ZORVELIN.CNF", c.data);
        screenshot sh = run(dir, {"Enter", "n", "n"});
        std::string name = dir + "/ZORVELIN.CNF";
        EXPECT_TRUE(sh.seen("Error reading configuration file C:ZORVELIN.CNF")) << sh.all();
        EXPECT_TRUE(sh.seen("possibly created by a previous version of ZORVELIN?")) << sh.all();
        EXPECT_TRUE(sh.seen("Current configuration info:")) << sh.all();
        EXPECT_TRUE(sh.seen("Do you want to save configuration info?")) << sh.all();
        EXPECT_EQ(dbfix::readfile(name), c.data); // nothing was written over it
    }
}

// A failed read does not undo what was already taken over: the new drives show up although the
// flags are missing, and those still have their start-up values.
TEST(conffile, a_file_ending_after_the_categories_keeps_what_it_held)
{
    std::string dir = scratchdir("conffile-partial");
    std::string good = conffix::savedefaults(dir);
    // The drives and categories are taken over; the flags keep their values.
    std::string data = good.substr(0, conffix::flagsat);
    data[10] = 'D';
    data[11] = 'E';
    dbfix::spill(dir + "/ZORVELIN.CNF", data);
    screenshot sh = run(dir, {"Enter", "n", "n"});
    EXPECT_TRUE(sh.seen("drive(s) D and E")) << sh.all();
    EXPECT_TRUE(sh.seen(".BAK files will be created if necessary")) << sh.all();
    EXPECT_TRUE(sh.seen("Screen I/O uses DOS calls")) << sh.all();
}

TEST(conffile, the_magic_line_is_compared_on_eight_characters)
{
    std::string dir = scratchdir("conffile-magic");
    std::string data = conffix::savedefaults(dir);
    // Index 8 is the ninth character, the first one outside the comparison, so the file is still
    // accepted.
    data[8] = 'X'; // "ZORconfiX"
    dbfix::spill(dir + "/ZORVELIN.CNF", data);
    screenshot sh = run(dir, {"Esc", "o", "n", "n"});
    EXPECT_FALSE(sh.seen("Error reading configuration file")) << sh.all();
    EXPECT_TRUE(sh.seen("Current configuration info:")) << sh.all();
}

TEST(conffile, screen_settings_the_console_cannot_use_fall_back_to_dos_calls_and_25_rows)
{
    // Direct writes need a matching pair: mode 2 with segment B800 or mode 1 with B000. Swapped
    // pairs, a zero segment and mode 7 all end in DOS calls. Among the rows, 12 and 50 are kept
    // while 11 and 99 become 25, so 12 is the smallest height accepted.
    struct {
        uint16_t scrmode, vseg, rows;
        bool direct;
        int shownrows;
    } cases[] = {
        {2, 0xB800, 25, true, 25},  {1, 0xB000, 43, true, 43},  {2, 0x0000, 25, false, 25},
        {1, 0xB800, 25, false, 25}, {7, 0xB000, 25, false, 25}, {0, 0, 99, false, 25},
        {0, 0, 11, false, 25},      {0, 0, 12, false, 12},      {0, 0, 50, false, 50},
    };
    std::string dir = scratchdir("conffile-screen");
    std::string good = conffix::savedefaults(dir);
    for (auto &c : cases) {
        SCOPED_TRACE("scrmode " + std::to_string(c.scrmode) + " vseg " + std::to_string(c.vseg) +
                     " rows " + std::to_string(c.rows));
        // Each case starts again from the default file, so no setting carries over from the one
        // before.
        std::string data = good;
        // In the file the segment comes before the mode, the reverse of the order in the case
        // table.
        putword(data, conffix::wordsat + 14, c.vseg);
        putword(data, conffix::wordsat + 16, c.scrmode);
        putword(data, conffix::wordsat + 18, c.rows);
        dbfix::spill(dir + "/ZORVELIN.CNF", data);
        screenshot sh = run(dir, {"Esc", "o", "n", "n"});
        if (c.shownrows >= 25) { // on a shorter screen the line has scrolled away
            EXPECT_TRUE(sh.seen(c.direct ? "Screen I/O uses direct video writes"
                                         : "Screen I/O uses DOS calls"))
                << sh.all();
        }
        EXPECT_EQ(sh.rows, c.shownrows);
    }
}

TEST(conffile, a_save_that_fails_part_way_leaves_the_previous_file)
{
    std::string dir = scratchdir("conffile-fail");
    std::string before = conffix::savedefaults(dir);
    session s = conffix::in(dir);
    s.keys = {"Esc", "o", "y", "n", "b", "b"};
    for (int i = 0; i < 27; i++)
        s.keys.push_back("Enter");
    // ... the screen question, raw mode, colours; then no more changes and save.
    s.keys.insert(s.keys.end(), {"d", "Enter", "Enter", "n", "y", "Enter", "Enter"});
    screenshot sh = run_child(s, [] {
        dosfile_failafter(60);
        static char arg0[] = "zorvelin";
        static char *argv[] = {arg0, nullptr};
        zmain(1, argv);
    });
    EXPECT_TRUE(sh.seen("drive(s) B and B")) << sh.all();
    EXPECT_TRUE(sh.seen("Error writing configuration file")) << sh.all();
    EXPECT_EQ(dbfix::readfile(dir + "/ZORVELIN.CNF"), before);
    EXPECT_EQ(listing(dir), std::set<std::string>{"ZORVELIN.CNF"});
}

TEST(conffile, a_category_byte_that_becomes_a_line_feed_is_kept_as_a_blank)
{
    // 0x8A loses bit 7 on reading; as a line feed it would split the category
    // when the file is written back and shift every item after it.
    std::string dir = scratchdir("conffile-linefeed");
    std::string data = conffix::savedefaults(dir);
    size_t at = data.find("Business");
    data[at + 3] = '\x8A';
    dbfix::spill(dir + "/ZORVELIN.CNF", data);
    screenshot sh = run(dir, resave);
    EXPECT_FALSE(sh.seen("Error reading configuration file")) << sh.all();
    data[at + 3] = ' ';
    EXPECT_EQ(dbfix::readfile(dir + "/ZORVELIN.CNF"), data);
}

TEST(conffile, odd_values_in_the_file_are_read_as_the_settings_allow)
{
    // The two-byte values are built with an explicit length because a zero byte would end a plain
    // C string. They are low byte first: 20 4E is 0x4E20, or 20000, which is cut to 16379 like the
    // 65535 disks. A small y does not count as yes, so .BAK files are switched off.
    struct {
        const char *what;
        size_t at;
        std::string bytes;
        const char *shown;
    } cases[] = {
        {"date style 9", conffix::wordsat + 10, std::string("\x09\x00", 2),
         "Dates are printed as mm/dd/yy"},
        {"date style 2", conffix::wordsat + 10, std::string("\x02\x00", 2),
         "Dates are printed as yy/mm/dd"},
        {"a flag written as y", conffix::makebakat, "y", ".BAK files will not be created"},
        {"20000 files", conffix::wordsat, std::string("\x20\x4E", 2), "Limit of  16379 files"},
        {"65535 disks", conffix::wordsat + 2, std::string("\xFF\xFF", 2), "16379 disks"},
    };
    std::string dir = scratchdir("conffile-odd");
    std::string good = conffix::savedefaults(dir);
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string data = good;
        // Replaces exactly as many bytes as it inserts, so everything behind the patched item
        // keeps its offset.
        data.replace(c.at, c.bytes.size(), c.bytes);
        dbfix::spill(dir + "/ZORVELIN.CNF", data);
        screenshot sh = run(dir, {"Esc", "o", "n", "n"});
        EXPECT_FALSE(sh.seen("Error reading configuration file")) << sh.all();
        EXPECT_TRUE(sh.seen(c.shown)) << sh.all();
    }
}

// A drive that cannot be read is reported with its DOS error and not as a missing file, hence the
// check that the "not found" message stays away. The dialog follows in both situations.
TEST(conffile, a_drive_that_is_not_ready_gives_the_dialog)
{
    std::string dir = scratchdir("conffile-notready");
    session s;
    s.cwd = dir;
    s.env = {{"ZORVCNF", "A:"}}; // A: has no disk
    s.keys = {"n", "n", "n"};
    screenshot sh = run_session(s);
    EXPECT_TRUE(sh.seen("DOS error 8002h reading drive A:")) << sh.all();
    EXPECT_FALSE(sh.seen("not found, configuration unchanged")) << sh.all();
    EXPECT_TRUE(sh.seen("Current configuration info:")) << sh.all();
}
