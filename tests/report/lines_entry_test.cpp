// Writing one entry of a file listing: where the comment and the category
// go (on the line, on lines of their own, cut when truncating), the left
// margin, the line count and the page break before an entry.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/screen.h"
#include "tests/report/lines_fix.h"

using namespace linesfix;
using outfix::shown;

namespace
{

// Builds, places and writes entry i on outfp, then ends the line.
void entry(uint16_t i)
{
    buildline(i);
    lst.previdx = i;
    placeentry(i, 0);
    writeentry(i, 0);
    newline(0);
}

const std::string noteline = "NOTE     TXT      10   1/ 2/88   8:01:02  GAMES       Root";

} // namespace

TEST(writeentry, comment_and_category_placement)
{
    struct {
        const char *what;
        std::function<void()> set;
        std::string text;
        int lines;
    } cases[] = {
        {"comment on the line, category too long for it", [] {},
         noteline + "  hello there\n     (Letters)\n", 2},
        {"both on a wide line", [] { out.pagewidth = 90; }, noteline + "  hello there  (Letters)\n",
         1},
        {"oneline off: both on lines of their own", [] { cfg.oneline = 0; },
         noteline + "\n     hello there\n     (Letters)\n", 3},
        {"truncate: the category cut to the width",
         [] {
             cfg.truncate = 1;
             cfg.oneline = 0; // truncate keeps both on the line all the same
         },
         noteline + "  hello there  (Lette)\n", 1},
        {"truncate: the comment cut, no room for the category",
         [] {
             cfg.truncate = 1;
             out.pagewidth = 65;
         },
         noteline + "  hello\n", 1},
        {"truncate: a line that fills the width leaves both out",
         [] {
             cfg.truncate = 1;
             out.pagewidth = 58;
         },
         noteline + "\n", 1},
        {"a left margin",
         [] {
             out.curmargin = 4;
             out.pagewidth = 76;
         },
         "    " + noteline + "  hello there\n       " + "  (Letters)\n", 2},
        {"no comment column", [] { cfg.prcomment = 0; }, noteline + "  (Letters)\n", 1},
        {"no category column",
         [] {
             cfg.prcateg = 0;
             cfg.oneline = 0;
         },
         noteline + "\n     hello there\n", 2},
        {"export: comment and category are fields of the record",
         [] {
             out.exporting = 1;
             cfg.oneline = 0;
         },
         "NOTE,TXT,10,1,2,88,8,1,2,\"GAMES      \",Root,,hello there,Letters\n", 1},
        {"export without comment and category columns",
         [] {
             out.exporting = 1;
             cfg.prcomment = cfg.prcateg = 0;
         },
         "NOTE,TXT,10,1,2,88,8,1,2,\"GAMES      \",Root,\n", 1},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        setup();
        out.outdest = 'D';
        out.pagelen = 60;
        out.pagewidth = 80;
        c.set();
        lst.lines = 2;
        screenfix::memout m;
        entry(note);
        EXPECT_EQ(shown(m.str()), shown(c.text));
        EXPECT_EQ(lst.lines, 2 + c.lines);
    }
}

TEST(writeentry, export_of_a_file_without_comment_gives_empty_fields)
{
    setup();
    out.exporting = 1;
    screenfix::memout m;
    entry(command);
    EXPECT_EQ(m.str(), "COMMAND,COM,8192,3,17,87,12,0,0,\"SYSTEM     \",Root,,,\n");
}

TEST(placeentry, a_full_page_starts_a_new_one_before_the_entry)
{
    // A disk file with headers and 6 lines a page: title and headings, then
    // four one-line entries; the entry with a comment line of its own counts
    // both lines on the new page.
    setup();
    out.outdest = 'D';
    out.pagelen = 6;
    cfg.oneline = 0;
    screenfix::memout m;
    lst.page = 1;
    listhdr(0, 2);
    for (uint16_t i : {command, readme, tools, grep})
        entry(i);
    EXPECT_EQ(lst.lines, 6);
    EXPECT_EQ(lst.page, 2);
    entry(note);
    EXPECT_EQ(lst.lines, 5);
    EXPECT_EQ(lst.page, 3);
    std::string text = m.str();
    std::string second = "\f       ZORVELIN Listing  9:05  December 3, 1988              page 2\n"
                         "  File name     Size     Last updated     Disk volume Subdirectory\n" +
                         noteline + "\n     hello there\n     (Letters)\n";
    ASSERT_GE(text.size(), second.size());
    EXPECT_EQ(shown(text.substr(text.size() - second.size())), shown(second));
    EXPECT_EQ(text.find('\f'), text.size() - second.size()); // one page break only
}

TEST(placeentry, truncated_lines_are_counted_too)
{
    setup();
    out.outdest = 'D';
    out.pagelen = 4;
    cfg.truncate = 1;
    screenfix::memout m;
    lst.page = 1;
    listhdr(0, 2);
    for (uint16_t i : {command, readme, tools})
        entry(i);
    EXPECT_EQ(lst.page, 3);
    EXPECT_EQ(lst.lines, 3);
}
