// The main menu's command table: a row for every key of the prompt, texts
// that highlight their own key, the menu drawn from the texts in every
// screen mode, the report rows' columns, and keys without a row.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config/config.h"
#include "console/input.h"
#include "main/commands.h"
#include "tests/console/screenfix.h"
#include "tests/fixtures/images.h"
#include "tests/harness/session.h"
#include "tests/index/idxfix.h"

namespace
{

// The key as a session script names it.
std::string keyname(int key)
{
    // Control codes lie 64 below their letters and '@' is 64: key 1 gives 'A' and so "Ctrl-A", the
    // form used in the session scripts below.
    if (key < ' ') return std::string("Ctrl-") + static_cast<char>(key + '@');
    return std::string(1, static_cast<char>(key));
}

// The key as the menu shows it: "A" or "^A".
std::string shown(int key)
{
    if (key < ' ') return std::string("^") + static_cast<char>(key + '@');
    return std::string(1, static_cast<char>(key));
}

// The highlighted parts of a menu text.
std::vector<std::string> highlights(const char *text)
{
    std::vector<std::string> hl;
    // A form feed opens a highlight and a tab closes it: "\fA\tdd disks (\f^A\t add" gives "A" and
    // "^A". The search goes on from the closing tab.
    for (const char *s = strchr(text, '\f'); s; s = strchr(s, '\f')) {
        const char *end = strchr(s, '\t');
        // An unclosed highlight is not collected, so a row whose only highlight lacks its tab
        // fails the count of one in the row test.
        if (!end) break;
        hl.emplace_back(s + 1, end);
        s = end;
    }
    return hl;
}

// The letters and control keys that have no row.
std::vector<int> withoutrow()
{
    std::vector<int> keys;
    // Built from the table itself: a key that gains a row drops out of the list, and with it out
    // of the sessions of the last test.
    for (int k = 'A'; k <= 'Z'; k++) {
        if (!cmd_find(k)) keys.push_back(k);
        if (!cmd_find(ctl(k)) && k != 'C' && k != 'H' && k != 'I' && k != 'J' && k != 'M')
            keys.push_back(ctl(k)); // Ctrl-C breaks; ^H ^I ^J ^M are editing keys
    }
    return keys;
}

} // namespace

TEST(menu_table, every_key_of_the_prompt_has_a_row_in_the_menu)
{
    std::string prompt = cmd_prompt;
    const std::string head = "Enter option ";
    ASSERT_EQ(prompt.rfind(head, 0), 0u);
    ASSERT_EQ(prompt.substr(prompt.size() - 2), ": ");
    // What is left are single letters with commas between them, so letters stand at even positions
    // and commas at odd ones. The 19 letters make 37 characters, and the last one has no comma to
    // check.
    std::string keys = prompt.substr(head.size(), prompt.size() - head.size() - 2);
    int letters = 0;
    for (size_t i = 0; i < keys.size(); i += 2) {
        SCOPED_TRACE(keys.substr(i, 1));
        if (i + 1 < keys.size()) {
            EXPECT_EQ(keys[i + 1], ',');
        }
        const cmd_entry *c = cmd_find(keys[i]);
        ASSERT_NE(c, nullptr);
        EXPECT_NE(c->at, place::none);
        letters++;
    }
    EXPECT_EQ(letters, 19);
    // The control keys stand in the menu beside their letter.
    for (char k : std::string("ADFNQUV")) {
        SCOPED_TRACE(k);
        const cmd_entry *c = cmd_find(ctl(k));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->at, place::joined);
    }
    // The prompt's letters and the seven control keys of the loop above. A new row needs this sum
    // changed together with the prompt or that list.
    EXPECT_EQ(cmd_count, 19 + 7);
    EXPECT_EQ(cmd_find('Z'), nullptr);
    EXPECT_EQ(cmd_find(key_enter), nullptr);
}

TEST(menu_table, each_row_acts_and_its_text_highlights_its_key_beside_its_letter)
{
    // The key of the latest row that is not joined. Joined rows leave it as it is, so the order of
    // the table matters: after 'A' the next joined row must have the key ctl('A').
    char letter = 0;
    for (int i = 0; i < cmd_count; i++) {
        const cmd_entry &c = cmd_table[i];
        SCOPED_TRACE(shown(c.key));
        EXPECT_NE(c.exec, nullptr);
        std::vector<std::string> hl = highlights(c.text);
        ASSERT_EQ(hl.size(), 1u) << c.text;
        EXPECT_EQ(hl[0], shown(c.key));
        if (c.at == place::joined) {
            EXPECT_EQ(c.key, ctl(letter)) << "follows the row of its letter";
        } else {
            letter = static_cast<char>(c.key);
            // Only rows that are not joined must open with their key and a dash, such as "A - "; a
            // joined text follows on the same menu line.
            EXPECT_EQ(std::string(c.text).rfind(shown(c.key) + " - ", 0), 0u) << c.text;
        }
    }
}

TEST(menu_table, report_rows_carry_their_guard_and_state)
{
    // kind is compared with arg[0] and is not unique: F, C and V all have 0. A volsort of -1 is
    // what rows without a say in the volume order carry; of these cases only ^V has another value,
    // 0.
    struct {
        int key;
        guard need;
        int skipid, volsort, kind;
        after then;
    } cases[] = {
        {'F', guard::files, 0, -1, 0, after::redraw},
        {ctl('F'), guard::files, 0, -1, 1, after::redraw},
        {'P', guard::files, 0, -1, 2, after::redraw},
        {'B', guard::files, 1, -1, 3, after::redraw},
        {'U', guard::files, 1, -1, 4, after::redraw},
        {ctl('U'), guard::files, 1, -1, 5, after::redraw},
        {'C', guard::files, 0, -1, 0, after::redraw},
        {'V', guard::disks, -1, -1, 0, after::redraw},
        {ctl('V'), guard::disks, -1, 0, 1, after::redraw},
    };
    for (auto &k : cases) {
        SCOPED_TRACE(shown(k.key));
        const cmd_entry *c = cmd_find(k.key);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->need, k.need);
        EXPECT_EQ(c->skipid, k.skipid);
        EXPECT_EQ(c->volsort, k.volsort);
        EXPECT_EQ(c->arg[0], k.kind);
        EXPECT_EQ(c->then, k.then);
    }
    // No other row touches the selection or the volume order.
    for (int i = 0; i < cmd_count; i++) {
        const cmd_entry &c = cmd_table[i];
        bool report = false;
        for (auto &k : cases)
            report = report || k.key == c.key;
        if (report) continue;
        SCOPED_TRACE(shown(c.key));
        EXPECT_EQ(c.skipid, -1);
        EXPECT_EQ(c.volsort, -1);
    }
}

TEST(menu_draw, lines_and_highlights_in_every_screen_mode)
{
    // \f...\t is highlighted; the drive letters are B (drive 1) and D.
    const char *lines[] = {
        "Options: A - \fA\tdd disks (\f^A\t add dummy entries) O - change c\fO\tnfiguration info",
        "         B - list files not \fB\tacked up         P - \fP\trint (and sort)",
        "         C - add or modify \fC\tomments for files Q - \fQ\tuit (\f^Q\t quick)",
        "         D - \fD\tisplay statistics (\f^D\t - DIR)    R - \fR\temove disks from database",
        "         E - change pr\fE\tdefined categories     S - push to DO\fS\t",
        "         F - \fF\tind a file (\f^F\t quick find)      U - d\fU\tplicate files (\f^U\t - "
        "Unique)",
        "         G - \fG\tet a database from disk         V - List \fV\tolumes (\f^V\t quick)",
        "         I - \fI\tndexing drives (now B, D)       W - \fW\trite database to disk",
        "         L - \fL\tabel a disk on drive \fB\t          X - toggle e\fX\tpert mode",
        "         N - re\fN\tame a disk (\f^N\t mixed case)",
    };
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(screenfix::modename(mode));
        screenfix::fresh(mode);
        strcpy(cfg.idxroot[0], "B:\\");
        strcpy(cfg.idxroot[1], "D:\\");
        drawmenu();
        // The two attributes are sampled from the screen, so the test needs no colour values for
        // any mode. "Options: A - " takes columns 0 to 12, which puts the highlighted A in column
        // 13.
        uint8_t normal = screenfix::attr(0, 0), hl = screenfix::attr(0, 13);
        // Were both the same, every cell would count as highlighted and the comparison below would
        // say nothing.
        ASSERT_NE(normal, hl);
        for (int r = 0; r < 10; r++) {
            SCOPED_TRACE("line " + std::to_string(r));
            // want holds one mark for each column, 'h' or 'n'. text grows by visible characters
            // only, so its size is the column of the next one, and the two marker characters take
            // up no column.
            std::string text, want(80, 'n');
            bool on = false;
            for (const char *s = lines[r]; *s; s++) {
                if (*s == '\f' || *s == '\t') {
                    on = *s == '\f';
                    continue;
                }
                if (on) want[text.size()] = 'h';
                text += *s;
            }
            // The cells after the text are compared too: they must be blanks in the normal
            // attribute.
            text.resize(80, ' ');
            EXPECT_EQ(screenfix::row(r), text);
            std::string got(80, '?');
            for (int col = 0; col < 80; col++) {
                uint8_t a = screenfix::attr(r, col);
                // A cell with neither attribute becomes '?', which never occurs in want and so
                // fails the row.
                got[static_cast<size_t>(col)] = a == hl ? 'h' : a == normal ? 'n' : '?';
            }
            EXPECT_EQ(got, want);
        }
        EXPECT_EQ(screenfix::currow(), 10) << "the last line ends with a new line";
        EXPECT_EQ(screenfix::curcol(), 0);
    }
}

TEST(menu_table, keys_without_a_row_answer_what)
{
    std::vector<int> keys = withoutrow();
    // With no keys the loop below would pass without running a single session.
    ASSERT_FALSE(keys.empty());
    std::string dir = scratchdir("menu-withoutrow");
    std::string img = fx::mkimage(dir, "d.img", "360K");
    fx::label(img, "DUMMY");
    auto env = idxfix::sessionenv("A=" + img);
    // Without this entry the scripts can begin with n, Enter, n, n, the same answers that tomenu
    // in e2e_test.cpp gives when no configuration file is found.
    std::erase_if(env, [](const auto &e) { return e.first == "ZORVCNF"; });
    struct {
        const char *what;
        std::vector<std::string> keys;
    } catalogues[] = {
        {"empty catalogue", {"n", "Enter", "n", "n"}},
        // ^A makes a dummy disk with its ID record, so every guard passes.
        {"one dummy disk", {"n", "Enter", "n", "n", "Ctrl-A", "Space", "x"}},
    };
    {
        // First shows, through the D statistics, that the second script really leaves one disk and
        // at least one file. Otherwise the checks on that catalogue would only repeat those on the
        // empty one.
        session s;
        s.env = env;
        s.keys = catalogues[1].keys;
        s.keys.push_back("D");
        screenshot r = run_session(s);
        ASSERT_TRUE(r.contains("         1  disks")) << r.all();
        ASSERT_FALSE(r.contains("         0  files")) << r.all();
    }
    for (int key : keys) {
        for (auto &cg : catalogues) {
            SCOPED_TRACE(shown(key) + ", " + cg.what);
            // A new session for each pair of key and catalogue, so no key can change what the next
            // one meets.
            session s;
            s.env = env;
            s.keys = cg.keys;
            s.keys.push_back(keyname(key));
            screenshot r = run_session(s);
            ASSERT_TRUE(r.script_ended) << r.all();
            EXPECT_TRUE(r.contains("What? - hit any key")) << r.all();
            // On the empty catalogue these two show that an unknown key is turned down as such,
            // and not by a guard that finds nothing to work on.
            EXPECT_FALSE(r.contains("No files in database")) << r.all();
            EXPECT_FALSE(r.contains("No disks in database")) << r.all();
        }
    }
}
