// The volume listing: ^V from a database file, V's sort keys, comments on
// the screen, pages in a disk file, the export record, the abort question
// and the messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/database.h"
#include "console/onbreak.h"
#include "platform/dos/dosfile.h"
#include "tests/fixtures/images.h"
#include "tests/report/listing_fix.h"

using lfix::adddisk;
using lfix::dosdate;

namespace
{

// A database file laid out field by field.
struct dbbytes {
    std::string b;
    void line(const std::string &s) { b += s + "\n"; }
    void w16(unsigned v) { b += static_cast<char>(v & 0xFF), b += static_cast<char>(v >> 8); }
    void w32(uint32_t v) { w16(v & 0xFFFF), w16(v >> 16); }
    void disk(const char *name, uint32_t total, uint32_t free, unsigned files, unsigned subdirs,
              unsigned indexed, char boot)
    {
        std::string n(name);
        n.resize(11, ' ');
        b += n;
        w32(total), w32(free), w16(files), w16(subdirs), w16(indexed);
        b += boot;
    }
    void idrec(unsigned disk, unsigned sub)
    {
        b += std::string(9, '\0') + std::string("ID\0\0", 4);
        w16(0), w16(0), w32(0), w16(disk), w16(sub);
        b += "  "; // no comment, no category
    }
};

// SYSTEM (with three subdirectories) before GAMES in the file.
std::string twodisks()
{
    dbbytes d;
    d.line("ZORVELIN");
    d.line("3.37");
    d.w16(2), d.w16(4), d.w16(5);
    d.disk("SYSTEM", 30720, 8192, 42, 3, dosdate(1988, 3, 1), 'Y');
    d.disk("GAMES", 20480, 4096, 118, 0, dosdate(1987, 12, 24), 'N');
    d.w16(0), d.line("Root");
    d.w16(0), d.line("\\DOS");
    d.w16(0), d.line("\\UTIL");
    d.w16(0), d.line("\\UTIL\\ARC");
    d.idrec(0, 0), d.idrec(0, 1), d.idrec(0, 2), d.idrec(0, 3), d.idrec(1, 0);
    return d.b;
}

// Writes the bytes as name in C:'s folder and reads them in as G would.
int loaddb(const std::string &name, const std::string &bytes)
{
    FILE *w = dos_fopen(name.c_str(), "wb");
    if (!w) return 1;
    fwrite(bytes.data(), 1, bytes.size(), w);
    fclose(w);
    FILE *fp = dos_fopen(name.c_str(), "rb");
    if (!fp) return 1;
    freecat();
    int rc = readdb(fp, name.c_str());
    fclose(fp);
    return rc;
}

} // namespace

TEST(vollist, quick_form_from_a_database_file_matches_the_first_page)
{
    auto r = lfix::run(
        "vol-quick", {},
        [] {
            if (loaddb("DISKS.DIR", twodisks())) return;
            srt.volsort = 0; // as the menu sets it for ^V
            vollist(1);
        },
        "1988-03-03 09:05:00");
    ASSERT_TRUE(r.shot.script_ended) << r.shot.all();
    std::vector<std::string> want = {
        "        ZORVELIN Volume Listing 9:5  March 3, 1988          page 1",
        "  Volume     bytes free   bytes total   files   subdirs   indexed   bootable",
        "GAMES             4096        20480      118        0    12/24/87      N",
        "SYSTEM            8192        30720       42        3     3/ 1/88      Y",
        "Hit any key for main menu...",
    };
    EXPECT_EQ(lfix::rows(r.shot, 0, 4), want) << r.shot.all();
    EXPECT_FALSE(r.shot.seen("Print comments?"));
    EXPECT_FALSE(r.shot.seen("Output to"));
}

// Four disks in catalogue order MIDDLE, ALPHA, ZULU, BETA.
static void fourdisks()
{
    adddisk("MIDDLE", 362496, 500, dosdate(1988, 2, 1));
    adddisk("ALPHA", 362496, 100, dosdate(1988, 3, 1));
    adddisk("ZULU", 362496, 900, dosdate(1987, 12, 1));
    adddisk("BETA", 362496, 500, dosdate(1988, 3, 1));
}

// The first word of each listed disk line (rows 2 on), up to the final wait.
static std::string listed(const screenshot &shot)
{
    std::string s;
    for (int r = 2; r < shot.rows; r++) {
        std::string row = shot.row(r);
        if (row.empty() || row.rfind("Hit any key", 0) == 0) break;
        s += (s.empty() ? "" : " ") + row.substr(0, row.find(' '));
    }
    return s;
}

TEST(vollist, sort_keys_order_the_disks)
{
    struct {
        const char *key, *order;
    } cases[] = {
        {"u", "MIDDLE ALPHA ZULU BETA"}, // unsorted (the key reader upper-cases)
        {"U", "MIDDLE ALPHA ZULU BETA"}, {"0", "ALPHA BETA MIDDLE ZULU"},
        {"1", "ZULU BETA MIDDLE ALPHA"}, // most free first, equal free space by name
        {"2", "ALPHA BETA MIDDLE ZULU"}, // latest indexed first, equal dates by name
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.key);
        auto r = lfix::run(std::string("vol-key-") + c.key, {c.key, "n", "S"}, [] {
            fourdisks();
            vollist(0);
        });
        ASSERT_TRUE(r.shot.script_ended) << r.shot.all();
        EXPECT_TRUE(r.shot.seen("Enter option 0,1,2,U, ESC to abort: ")) << r.shot.all();
        EXPECT_EQ(listed(r.shot), c.order) << r.shot.all();
    }
}

TEST(vollist, keys_outside_the_four_choices_are_refused)
{
    for (const char *key : {"7", "3", "/", "Enter", "x", "Down"}) {
        SCOPED_TRACE(key);
        auto r = lfix::run("vol-invalid", {key, "k"}, [] {
            fourdisks();
            srt.volsort = 1;
            vollist(0);
            putline(srt.volsort == 1 ? "volsort kept" : "volsort changed", 1);
            getxkey(); // the script ends here unless a key was left over
            putline("a key was left over", 1);
        });
        EXPECT_TRUE(r.shot.seen("Invalid sort option - hit any key")) << r.shot.all();
        EXPECT_TRUE(r.shot.contains("volsort kept")) << r.shot.all();
        EXPECT_FALSE(r.shot.seen("Print comments?"));
        EXPECT_TRUE(r.shot.script_ended) << r.shot.all();
    }
}

TEST(vollist, escape_at_the_sort_question_ends_quietly)
{
    auto r = lfix::run("vol-esc", {"Esc"}, [] {
        fourdisks();
        vollist(0);
        putline("back", 1);
    });
    EXPECT_TRUE(r.shot.contains("back")) << r.shot.all();
    EXPECT_FALSE(r.shot.seen("Invalid sort option"));
    EXPECT_FALSE(r.shot.seen("Print comments?"));
}

TEST(vollist, no_core_for_the_disk_order)
{
    for (int quick : {0, 1}) {
        SCOPED_TRACE(quick);
        auto r = lfix::run("vol-core", {"0", "k"}, [quick] {
            fourdisks();
            heap_setbudget(heap_inuse());
            vollist(quick);
            heap_setbudget(16u << 20);
            putline("back", 1);
        });
        EXPECT_TRUE(r.shot.seen("Out of core in routine vollist - hit any key")) << r.shot.all();
        EXPECT_TRUE(r.shot.contains("back")) << r.shot.all();
        EXPECT_FALSE(r.shot.seen("Output to"));
    }
}

TEST(vollist, free_space_order_with_comments_on_the_screen)
{
    auto r = lfix::run("vol-comments", {"1", "y", "S"}, [] {
        adddisk("WORK", 362496, 100000, dosdate(1988, 7, 1), 'Y', "Business letters", "Office");
        adddisk("GAMES", 737280, 20480, dosdate(1988, 7, 1), 'N', nullptr, "Games");
        adddisk("ARCHIVE", 362496, 100000, dosdate(1988, 7, 1), 'N', "Old", nullptr);
        adddisk("SPARE", 362496, 0, dosdate(1988, 7, 1), 'N');
        cat.disktab[0].files = 12, cat.disktab[0].subdirs = 2;
        cat.disktab[1].files = 40, cat.disktab[1].subdirs = 1;
        cat.disktab[2].files = 3, cat.disktab[3].files = 1;
        // A file's comment does not stand for its disk.
        lfix::addfile(3, 0, "NOTE", "TXT", 10, 0, 0, "not the disk's", "nor this");
        vollist(0);
    });
    ASSERT_TRUE(r.shot.script_ended) << r.shot.all();
    EXPECT_TRUE(r.shot.seen("Print comments? (Y/N): ")) << r.shot.all();
    // On the 79-column screen a comment fits beside a disk line only when it
    // has at most 3 characters; the category then follows the comment.
    std::vector<std::string> want = {
        "ARCHIVE         100000       362496        3        0     7/ 1/88      N  Old",
        "WORK            100000       362496       12        2     7/ 1/88      Y",
        "     Business letters  (Office)",
        "GAMES            20480       737280       40        1     7/ 1/88      N",
        "    (Games)",
        "SPARE                0       362496        1        0     7/ 1/88      N",
        "Hit any key for main menu...",
    };
    EXPECT_EQ(lfix::rows(r.shot, 2, 8), want) << r.shot.all();
    EXPECT_EQ(r.shot.row(0),
              "        ZORVELIN Volume Listing 9:5  December 3, 1988          page 1");
}
