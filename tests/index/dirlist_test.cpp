// The ^D listing: the label and whole tree of the first indexing drive, one
// typed spec, ESC, and Ctrl-C at "--More--" during a long listing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "index/diskadd.h"
#include "tests/index/addfix.h"
#include "tests/index/mdirwant.h"
#include "catalog/catalog.h"

TEST_F(diskadd_t, dir_listing_of_the_disk_or_one_spec)
{
    std::string img = image("dir.img", "LISTME");
    fx::put(img, "ONE.COM", "1");
    fx::put(img, "TWO.EXE", "2");
    fx::mkdir(img, "SUB");
    fx::put(img, "SUB/THREE.COM", "3");
    struct {
        const char *name;
        std::vector<std::string> keys;
        std::vector<std::string> rows; // the screen after the listing, from its first line
        int result;
    } cases[] = {
        {"whole_disk",
         {"Enter", "k"},
         {"Volume label is LISTME", "A:\\*.*", "  ONE.COM", "  TWO.EXE", "A:\\SUB\\*.*",
          "  THREE.COM", "Hit any key for main menu..."},
         0},
        {"typed_spec",
         {"a:\\*.com", "Enter", "k"},
         {"A:\\*.COM", "A:\\*.COM", "  ONE.COM", "Hit any key for main menu..."},
         0},
        {"escape", {"Esc"}, {"*** Command aborted ***"}, 1},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        added r = runadd("A=" + img, c.keys, [&] { putmsg(dirlist() ? "=1" : "=0", 1); });
        std::vector<std::string> rows;
        bool on = false;
        for (int i = 0; i < r.shot.rows; i++) {
            std::string t = r.shot.row(i);
            if (t.rfind(c.rows[0], 0) == 0) on = true;
            t = t.substr(0, t.find('='));
            if (on && !t.empty()) rows.push_back(t);
        }
        EXPECT_EQ(rows, c.rows) << r.shot.all();
        EXPECT_TRUE(r.shot.contains(c.result ? "=1" : "=0"));
        EXPECT_TRUE(r.cat.files.empty());
    }
}

TEST_F(diskadd_t, ctrl_c_at_more_stops_a_long_listing_at_once)
{
    std::string img = image("long.img", "LONG", "1.44M");
    for (int d = 0; d < 3; d++) {
        fx::mkdir(img, "D" + std::to_string(d));
        for (int f = 0; f < 40; f++)
            fx::put(img, "D" + std::to_string(d) + "/F" + std::to_string(f) + ".TXT", "x");
    }
    added r = runadd("A=" + img, {"Enter", "Ctrl-C", "k"}, [] { dirlist(); });
    // The first page fills the screen; Ctrl-C answers "--More--". The line
    // that called for the pause still follows on the cleared screen, then
    // the listing ends: no other name, no further heading, and the next key
    // read is already the end-of-listing pause.
    ASSERT_GE(r.shot.frames.size(), 3u);
    const std::string &more = r.shot.frames[1];
    EXPECT_NE(more.find("--More--"), std::string::npos) << more;
    const std::string &after = r.shot.frames[2];
    EXPECT_EQ(after.rfind("  F", 0), 0u) << after;
    EXPECT_EQ(after.find(".TXT"), after.rfind(".TXT")) << after;
    EXPECT_NE(after.find("Hit any key for main menu..."), std::string::npos) << after;
    EXPECT_EQ(after.find("A:\\D"), std::string::npos) << after;
    EXPECT_EQ(r.shot.frames.size(), 3u);
}
