// GET_LIST and freelist on the headless console: lists as typed, ESC and
// memory shortage releasing every node.
#include <gtest/gtest.h>

#include "tests/console/keyfix.h"

using keyfix::run;

namespace
{

// The list as "NAME|EXT,..." or "(none)", then escaped, then whether the
// heap is back where it was once the list is released.
std::string takelist(size_t extra)
{
    size_t before = heap_inuse();
    if (extra) heap_setbudget(before + extra);
    specnode *list = GET_LIST();
    heap_setbudget(1 << 20);
    std::string out;
    for (specnode *n = list; n; n = n->next)
        out += (out.empty() ? "" : ",") + std::string(n->name) + "|" + n->ext;
    if (out.empty()) out = "(none)";
    out += " esc=" + std::to_string(escaped);
    freelist(list);
    return out + (heap_inuse() == before ? " freed" : " leaked");
}

} // namespace

TEST(GET_LIST, specs_one_per_line_in_typed_order)
{
    struct {
        const char *what;
        std::vector<std::string> keys;
        const char *list;
    } cases[] = {
        {"two specs", {"*.com", "Enter", "READ.ME", "Enter", "Enter"}, "*|COM,READ|ME esc=0 freed"},
        {"empty first line", {"Enter"}, "(none) esc=0 freed"},
        {"ESC on the third line", {"a.b", "Enter", "c", "Enter", "x", "Esc"}, "(none) esc=1 freed"},
        {"ESC at once", {"Esc"}, "(none) esc=1 freed"},
        {"twelve characters at most",
         {"ABCDEFGH.TXTZ", "Enter", "Enter"},
         "ABCDEFGH|TXT esc=0 freed"},
        {"a long base loses its extension",
         {"LONGERNAME.C", "Enter", "Enter"},
         "LONGERNA| esc=0 freed"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto r = run(0, c.keys, [] { return takelist(0); });
        EXPECT_EQ(r.value, c.list);
        EXPECT_FALSE(r.shot.script_ended);
    }
}

TEST(GET_LIST, prompts_and_echo)
{
    auto r = run(0, {"*.bak", "Enter", "Enter"}, [] { return takelist(0); });
    EXPECT_EQ(r.shot.row(0), "Filespec: *.BAK");
    EXPECT_EQ(r.shot.row(1), "Filespec:");
    EXPECT_EQ(r.shot.row(2), "");
}

TEST(GET_LIST, out_of_memory_abandons_the_list)
{
    // A node is 24 bytes, each line's text 13: the first case has room for
    // the text only, the second for one whole line and the next text.
    struct {
        const char *what;
        size_t room;
        std::vector<std::string> keys;
        const char *bells; // the message's bell comes before the key it waits for
    } cases[] = {
        {"first node", 20, {"A.B", "Enter", "x"}, "....!."},
        {"second node", 13 + 24 + 13 + 5, {"A.B", "Enter", "C.D", "Enter", "x"}, "........!."},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        size_t room = c.room;
        auto r = run(0, c.keys, [room] { return takelist(room); });
        EXPECT_EQ(r.value, "(none) esc=1 freed");
        EXPECT_EQ(r.shot.row(24), "Out of memory in GET_LIST - hit any key");
        EXPECT_EQ(r.bells, c.bells);
        EXPECT_FALSE(r.shot.script_ended);
    }
}
