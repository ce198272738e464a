// The report destinations: the getout dialogue and its geometry, the
// overwrite check, export fields, the stream's end and its write errors, and
// the printer and abort questions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "console/onbreak.h"
#include "console/screen.h"
#include "platform/dos/conio.h"
#include "platform/dos/dosfile.h"
#include "tests/report/output_fix.h"

using outfix::readfile;
using outfix::run;
using outfix::shown;

namespace
{

// The state getout leaves: result, destination, export flag, headers,
// geometry, separator, and whether a stream is open on outfp.
std::string geometry(int rc)
{
    return std::to_string(rc) + " " + out.outdest + " e" + std::to_string(out.exporting) + " h" +
           std::to_string(out.headers) + " " + std::to_string(out.pagelen) + " " +
           std::to_string(out.curmargin) + " " + std::to_string(out.pagewidth) +
           " sep=" + out.fieldsep + (out.opened && scr.outfp != dos_stdout() ? " open" : "") +
           (scr.outfp == dos_stdout() ? " stdout" : "");
}

// The caller's part before getout: the geometry from the settings.
void fromsettings(int lmargin)
{
    // The margin comes from the test case; page length and width keep their configured values, 60
    // and 80 in the expectations below. It must run inside the body, after run() has called
    // fresh(), and before getout, which adjusts these fields for the chosen destination.
    cfg.lmargin = lmargin;
    out.pagelen = static_cast<uint16_t>(cfg.prlines);
    out.curmargin = static_cast<uint16_t>(cfg.lmargin);
    out.pagewidth = static_cast<uint16_t>(cfg.prwidth);
}

} // namespace

TEST(getout, destinations_and_their_geometry)
{
    struct {
        const char *what;
        std::vector<std::string> keys;
        int force, allowexport, lmargin;
        const char *state;
        const char *seen; // on the screen at some point, or ""
    } cases[] = {
        {"forced screen", {}, 1, 1, 5, "0 S e0 h1 24 0 79 sep=, stdout", ""},
        {"printer, lower case", {"p"}, 0, 1, 5, "0 P e0 h1 60 5 80 sep=, open", ""},
        {"screen",
         {"S"},
         0,
         1,
         5,
         "0 S e0 h1 24 0 79 sep=, stdout",
         "Output to Printer, Screen, Disk or Export (P/S/D/E)? S"},
        {"disk, headers and margin by default",
         {"d", "out.txt", "Enter", "Enter", "Enter"},
         0,
         1,
         5,
         "0 D e0 h1 60 5 80 sep=, open",
         "Do you want left margin allowance in disk file? (Y/N) Y"},
        {"disk without headers: no page breaks, margin default No",
         {"D", "OUT.TXT", "Enter", "n", "Enter"},
         0,
         1,
         5,
         "0 D e0 h0 63000 0 80 sep=, open",
         "Do you want headers in disk file? (Y/N) N"},
        {"disk, headers but no margin",
         {"D", "OUT.TXT", "Enter", "y", "n"},
         0,
         1,
         5,
         "0 D e0 h1 60 0 80 sep=, open",
         ""},
        {"disk, no margin configured: no margin question",
         {"D", "OUT.TXT", "Enter", "Enter"},
         0,
         1,
         0,
         "0 D e0 h1 60 0 80 sep=, open",
         ""},
        {"export with a semicolon",
         {"E", ";", "OUT.CSV", "Enter"},
         0,
         1,
         5,
         "0 E e1 h0 60 0 63000 sep=; open",
         "Enter character to use as field separator (comma, space, tab, etc): ;"},
        {"export: ESC at the separator", {"E", "Esc"}, 0, 1, 5, "1", ""},
        {"export: an extended key is no separator", {"E", "F3", "k"}, 0, 1, 5, "1", "What?"},
        {"E where export is not offered", {"E", "k"}, 0, 0, 5, "1", "(P/S/D)? E"},
        {"another key", {"X", "k"}, 0, 1, 5, "1", "What? - hit any key"},
        {"empty file name", {"D", "Enter", "k"}, 0, 1, 5, "1", "What? - hit any key"},
        {"ESC at the file name", {"D", "Esc"}, 0, 1, 5, "1", "*** Command aborted ***"},
        {"drive not ready, cancelled: asked again",
         {"D", "A:OUT.TXT", "Enter", "N", "OUT.TXT", "Enter", "Enter", "Enter"},
         0,
         1,
         5,
         "0 D e0 h1 60 5 80 sep=, open",
         "DOS error 8002h reading drive A:, is disk properly inserted?"},
        {"blank in the name: asked again",
         {"D", "MY FILE", "Enter", "k", "OUT.TXT", "Enter", "Enter", "Enter"},
         0,
         1,
         5,
         "0 D e0 h1 60 5 80 sep=, open",
         "You don't really want a blank in the middle"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto r = run("getout-dest", c.keys, [&] {
            fromsettings(c.lmargin);
            int rc = getout(c.force, go_screengeom, c.allowexport);
            std::string s = rc ? "1" : geometry(rc);
            outclose();
            return s;
        });
        EXPECT_EQ(r.value, c.state) << r.shot.all();
        if (*c.seen) {
            EXPECT_TRUE(r.shot.seen(c.seen)) << r.shot.all();
        }
        if (std::string(c.what) == "export: ESC at the separator") {
            EXPECT_FALSE(r.shot.seen("Enter disk file name")) << r.shot.all();
        }
    }
}

TEST(getout, screen_geometry_only_when_asked)
{
    auto r = run("getout-nogeom", {"S"}, [] {
        fromsettings(5);
        return geometry(getout(go_ask, go_callergeom, go_export));
    });
    EXPECT_EQ(r.value, "0 S e0 h1 60 0 80 sep=, stdout");
}

TEST(getout, existing_file_is_replaced_only_after_yes)
{
    struct {
        std::vector<std::string> keys;
        const char *old; // OLD.TXT afterwards
        bool written;    // NEW.TXT holds the report
    } cases[] = {
        {{"D", "OLD.TXT", "Enter", "n", "NEW.TXT", "Enter", "Enter"}, "keep\r\n", true},
        {{"D", "OLD.TXT", "Enter", "Enter", "y", "Enter"},
         "report\r\n\f\r",
         false}, // no default: asked again
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.keys[2]);
        auto r = run("getout-old", c.keys, [] {
            std::ofstream("OLD.TXT", std::ios::binary) << "keep\r\n";
            fromsettings(0);
            if (getout(go_ask, go_screengeom, go_export)) return std::string("1");
            putline("report", 0);
            outend();
            return std::string("0");
        });
        EXPECT_EQ(r.value, "0") << r.shot.all();
        EXPECT_TRUE(r.shot.seen("File OLD.TXT already exists, OK to overwrite it (Y/N)?"))
            << r.shot.all();
        EXPECT_EQ(readfile(r.dir + "/OLD.TXT"), c.old);
        EXPECT_EQ(std::filesystem::exists(r.dir + "/NEW.TXT"), c.written);
        if (c.written) {
            EXPECT_EQ(readfile(r.dir + "/NEW.TXT"), "report\r\n\f\r");
        }
    }
}

TEST(getout, a_file_that_cannot_be_opened)
{
    struct {
        std::vector<std::string> keys;
        const char *msg;
    } cases[] = {
        {{"D", "PLAIN.TXT\\OUT.TXT", "Enter", "Enter", "k"},
         "Unable to open PLAIN.TXT\\OUT.TXT for output - hit any key"},
        {{"D", "NODIR\\OUT.TXT", "Enter", "Enter", "k"},
         "Unable to open NODIR\\OUT.TXT for output - hit any key"},
        {{"E", ",", "NODIR\\OUT.CSV", "Enter", "k"}, "Unable to open NODIR\\OUT.CSV for output"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.keys[1]);
        auto r = run("getout-noopen", c.keys, [] {
            std::ofstream("PLAIN.TXT") << "a file, not a folder";
            fromsettings(0);
            catbuild::disk("SYSTEM").file("COMMAND", "COM").done('Y');
            cat.dirty = 0;
            int rc = getout(go_ask, go_screengeom, go_export);
            return std::to_string(rc) + (scr.outfp == dos_stdout() ? " stdout" : " other") +
                   (out.opened ? " open" : "") + " nf=" + std::to_string(cat.nf) +
                   " dirty=" + std::to_string(cat.dirty);
        });
        EXPECT_EQ(r.value, "1 stdout nf=2 dirty=0") << r.shot.all();
        EXPECT_TRUE(r.shot.seen(c.msg)) << r.shot.all();
        EXPECT_EQ(readfile(r.dir + "/PLAIN.TXT"), "a file, not a folder");
    }
}

TEST(getout, printer_that_cannot_be_opened)
{
    auto r = run("getout-noprn", {"P", "k"},
                 [] {
                     fromsettings(0);
                     int rc = getout(go_ask, go_screengeom, go_export);
                     return std::to_string(rc) + (scr.outfp == dos_stdout() ? " stdout" : " other");
                 },
                 {{"ZORVPRN", "/nonexistent-folder/printer.out"}});
    EXPECT_EQ(r.value, "1 stdout");
    EXPECT_TRUE(r.shot.seen("Unable to open PRN for output")) << r.shot.all();
}

TEST(outend, the_ending_of_a_report_file)
{
    struct {
        const char *what;
        std::vector<std::string> keys;
        int pagepause;
        const char *file;
    } cases[] = {
        {"headers", {"D", "OUT.TXT", "Enter", "y"}, 0, "one\r\n\x82t\xe9\r\n\f\r"},
        {"no headers", {"D", "OUT.TXT", "Enter", "n"}, 0, "one\r\n\x82t\xe9\r\n"},
        {"pagepause", {"D", "OUT.TXT", "Enter", "y"}, 1, "one\r\n\x82t\xe9\r\n"},
        {"export", {"E", ",", "OUT.TXT", "Enter"}, 0, "one\r\n\x82t\xe9\r\n"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto r = run("outend", c.keys, [&] {
            fromsettings(0);
            cfg.pagepause = c.pagepause;
            if (getout(go_ask, go_screengeom, go_export)) return std::string("1");
            putline("one", 0);
            putline("\x82t\xe9", 0); // CP437 bytes stay as they are
            outend();
            return std::string(scr.outfp == dos_stdout() && !out.opened ? "closed" : "open");
        });
        EXPECT_EQ(r.value, "closed");
        EXPECT_EQ(shown(readfile(r.dir + "/OUT.TXT")), shown(c.file));
    }
}

TEST(outend, screen_waits_for_the_main_menu)
{
    auto r = run("outend-screen", {"x"}, [] {
        fromsettings(0);
        getout(go_screen, go_screengeom, go_export);
        putline("a line", 1);
        outend();
        return std::string("done");
    });
    EXPECT_EQ(r.value, "done");
    EXPECT_TRUE(r.shot.contains("Hit any key for main menu...")) << r.shot.all();
}

TEST(outcheck, a_write_failing_part_way_closes_the_stream_once)
{
    // The first bytes go out, then every write fails: whether the check
    // after a line or the close finds it, the message comes once, outfp is
    // standard output again and the catalogue stays as it was.
    for (long after : {0L, 100L, 5000L}) {
        SCOPED_TRACE(after);
        auto r = run("outcheck-fail", {"D", "OUT.TXT", "Enter", "y", "k"}, [after] {
            fromsettings(0);
            catbuild::disk("SYSTEM").file("COMMAND", "COM").done('Y');
            if (getout(go_ask, go_screengeom, go_export)) return std::string("1");
            dosfile_failafter(after);
            int line = 0, failed = 0;
            for (; line < 400 && !failed; line++) {
                putline("0123456789012345678901234567890123456789", 0);
                failed = outcheck();
            }
            if (!failed) outend();
            dosfile_failafter(-1);
            outend(); // after the error: nothing more to close, no second message
            return std::string(scr.outfp == dos_stdout() && !out.opened ? "closed" : "open") +
                   " nf=" + std::to_string(cat.nf);
        });
        EXPECT_EQ(r.value, "closed nf=2") << r.shot.all();
        EXPECT_TRUE(r.shot.seen("Output error (full disk?) - hit any key")) << r.shot.all();
        EXPECT_LE(readfile(r.dir + "/OUT.TXT").size(), static_cast<size_t>(after));
    }
}

TEST(outcheck, nothing_to_check_on_the_screen)
{
    auto r = run("outcheck-screen", {}, [] {
        fromsettings(0);
        getout(go_screen, go_screengeom, go_export);
        return std::to_string(outcheck());
    });
    EXPECT_EQ(r.value, "0");
}

TEST(expfield, separator_then_the_text_quoted_when_needed)
{
    // Quotes are needed when the text holds the current separator or a quote, and inner quotes are
    // doubled: say "hi" becomes "say ""hi""". A comma under a semicolon separator stays bare. Null
    // and empty text both give the separator alone, which keeps the columns aligned. The \x82 case
    // covers a separator that is negative where char is signed.
    struct {
        char sep;
        const char *text;
        const char *field;
    } cases[] = {
        {',', "plain text", ",plain text"},
        {',', "one, two", ",\"one, two\""},
        {',', "say \"hi\"", ",\"say \"\"hi\"\"\""},
        {',', "\"", ",\"\"\"\""},
        {',', "", ","},
        {',', nullptr, ","},
        {';', "one, two", ";one, two"},
        {';', "a;b", ";\"a;b\""},
        {'\t', "tab\there", "\t\"tab\there\""},
        {' ', "two words", " \"two words\""},
        {'\x82', "caf\x82", "\x82\"caf\x82\""},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        // No child process here: the screen state is reset for each case and the output is caught
        // in memory, so fieldsep has to be set after the reset.
        screenfix::fresh(0);
        out.fieldsep = c.sep;
        screenfix::memout m;
        expfield(c.text, 0);
        EXPECT_EQ(m.str(), c.field);
    }
}

TEST(abortchk, asks_only_after_a_break)
{
    // "y" returns 1 and leaves the flag set; "n" returns 0 and clears it, so the same break is not
    // asked about twice. With the flag at 0 no key is read.
    struct {
        int aborted;
        std::vector<std::string> keys;
        const char *value;
    } cases[] = {
        {0, {}, "0 aborted=0"},
        {1, {"y"}, "1 aborted=1"},
        {1, {"n"}, "0 aborted=0"},
        {1, {"Enter", "N"}, "0 aborted=0"}, // no default
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.keys.empty() ? "none" : c.keys[0]);
        auto r = run("abortchk", c.keys, [&] {
            cbrk.aborted = c.aborted;
            int rc = abortchk();
            return std::to_string(rc) + " aborted=" + std::to_string(cbrk.aborted);
        });
        EXPECT_EQ(r.value, c.value) << r.shot.all();
        EXPECT_EQ(r.shot.seen("Abort printing (Y/N)?"), c.aborted != 0);
    }
}

TEST(readyprt, bottom_line_message_then_cleared)
{
    auto r = run("readyprt", {"x"}, [] {
        curpos(0, 3, 1);
        putmsg("listing", 1);
        readyprt();
        return std::string("done");
    });
    EXPECT_EQ(r.value, "done");
    // An assertion rather than an expectation, since indexing an empty frame list would be
    // undefined. The message is looked for in the first frame because the final screen no longer
    // has it: row 24, the bottom line, must be blank, while the text on row 3 survives.
    ASSERT_FALSE(r.shot.frames.empty());
    EXPECT_NE(r.shot.frames[0].find("Ready printer - hit any key"), std::string::npos);
    EXPECT_EQ(r.shot.row(24), "");
    EXPECT_EQ(r.shot.row(3), "listing");
}
