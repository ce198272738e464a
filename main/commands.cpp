// The main menu's command table, the option prompt built from it, and the
// checks the compiler makes on it.
#include <array>

#include "main/commands.h"

#include "catalog/database.h"
#include "catalog/maint.h"
#include "catalog/stats.h"
#include "comment/comment.h"
#include "config/config.h"
#include "console/input.h"
#include "console/paging.h"
#include "index/diskadd.h"
#include "index/label.h"
#include "index/remove.h"
#include "main/menu.h"
#include "report/listing.h"

// clang-format off
constexpr cmd_entry cmd_table[] = {
    {.key = 'A',      .text = "A - \fA\tdd disks",                     .at = place::left,
     .exec = run<diskadd>, .arg = {0, 0}, .then = after::redraw_dos},
    {.key = ctl('A'), .text = " (\f^A\t add dummy entries)",           .at = place::joined,
     .exec = run<diskadd>, .arg = {1, 0}, .then = after::redraw_dos},
    {.key = 'B',      .text = "B - list files not \fB\tacked up",      .at = place::left,
     .need = guard::files, .skipid = 1,
     .exec = run<listfiles>, .arg = {k_backups}, .then = after::redraw},
    {.key = 'C',      .text = "C - add or modify \fC\tomments for files", .at = place::left,
     .need = guard::files, .skipid = 0,
     .exec = run<addcom>, .then = after::redraw},
    {.key = 'D',      .text = "D - \fD\tisplay statistics",            .at = place::left,
     .exec = run<statistics>, .then = after::stay},
    {.key = ctl('D'), .text = " (\f^D\t - DIR)",                       .at = place::joined,
     .exec = run<dirlist>, .then = after::redraw_noesc},
    {.key = 'E',      .text = "E - change pr\fE\tdefined categories",  .at = place::left,
     .exec = run<categories>, .arg = {cats_edit}, .then = after::redraw},
    {.key = 'F',      .text = "F - \fF\tind a file",                   .at = place::left,
     .need = guard::files, .skipid = 0,
     .exec = run<listfiles>, .arg = {k_find}, .then = after::redraw},
    {.key = ctl('F'), .text = " (\f^F\t quick find)",                  .at = place::joined,
     .need = guard::files, .skipid = 0,
     .exec = run<listfiles>, .arg = {k_quickfind}, .then = after::redraw},
    {.key = 'G',      .text = "G - \fG\tet a database from disk",      .at = place::left,
     .exec = run<getzor>, .then = after::stay},
    {.key = 'I',      .text = "I - \fI\tndexing drives (now \001, \002)", .at = place::left,
     .before = first::newline,
     .exec = run<askdrives>, .then = after::wait_noexpert},
    {.key = 'L',      .text = "L - \fL\tabel a disk on drive \003",    .at = place::left,
     .exec = run<labelcmd>, .then = after::stay},
    {.key = 'N',      .text = "N - re\fN\tame a disk",                 .at = place::left,
     .need = guard::disks,
     .exec = run<renamecmd>, .arg = {1}, .then = after::stay},
    {.key = ctl('N'), .text = " (\f^N\t mixed case)",                  .at = place::joined,
     .need = guard::disks,
     .exec = run<renamecmd>, .arg = {0}, .then = after::stay},
    {.key = 'O',      .text = "O - change c\fO\tnfiguration info",     .at = place::right,
     .exec = run<configure>, .arg = {conf_dialog}, .then = after::redraw},
    {.key = 'P',      .text = "P - \fP\trint (and sort)",              .at = place::right,
     .need = guard::files, .skipid = 0,
     .exec = run<listfiles>, .arg = {k_print}, .then = after::redraw},
    {.key = 'Q',      .text = "Q - \fQ\tuit",                          .at = place::right,
     .exec = run<quitcmd>, .arg = {0}, .then = after::stay},
    {.key = ctl('Q'), .text = " (\f^Q\t quick)",                       .at = place::joined,
     .exec = run<quitcmd>, .arg = {1}, .then = after::stay},
    {.key = 'R',      .text = "R - \fR\temove disks from database",    .at = place::right,
     .need = guard::disks, .before = first::redraw_dos,
     .exec = run<removecmd>, .then = after::stay},
    {.key = 'S',      .text = "S - push to DO\fS\t",                   .at = place::right,
     .exec = run<shellcmd>, .then = after::redraw},
    {.key = 'U',      .text = "U - d\fU\tplicate files",               .at = place::right,
     .need = guard::files, .skipid = 1,
     .exec = run<listfiles>, .arg = {k_dups}, .then = after::redraw},
    {.key = ctl('U'), .text = " (\f^U\t - Unique)",                    .at = place::joined,
     .need = guard::files, .skipid = 1,
     .exec = run<listfiles>, .arg = {k_uniques}, .then = after::redraw},
    {.key = 'V',      .text = "V - List \fV\tolumes",                  .at = place::right,
     .need = guard::disks,
     .exec = run<vollist>, .arg = {0}, .then = after::redraw},
    {.key = ctl('V'), .text = " (\f^V\t quick)",                       .at = place::joined,
     .need = guard::disks, .volsort = 0,
     .exec = run<vollist>, .arg = {1}, .then = after::redraw},
    {.key = 'W',      .text = "W - \fW\trite database to disk",        .at = place::right,
     .need = guard::wsave,
     .exec = run<savezor>, .then = after::stay},
    {.key = 'X',      .text = "X - toggle e\fX\tpert mode",            .at = place::right,
     .exec = run<expertcmd>, .then = after::redraw},
};
// clang-format on

const int cmd_count = static_cast<int>(std::size(cmd_table));

// Each key has one row.
constexpr bool keysunique()
{
    // Each row is compared only with the rows after it, so a pair is tested once, and for the last
    // row the inner loop has nothing to do. A second row with the same key could never run,
    // because cmd_find returns the first match.
    for (const cmd_entry &a : cmd_table)
        for (const cmd_entry *b = &a + 1; b != std::end(cmd_table); b++)
            if (a.key == b->key) return false;
    return true;
}
static_assert(keysunique(), "two rows with the same key");

// Each row has a key, a placed text, and a joined text continues an item.
// (Whether each has an action the tests check: a sanitizer build does not
// take the address of an inline function as a constant.)
constexpr bool rowscomplete()
{
    // The place of the item that a joined text would continue. It starts at none, so a joined text
    // in the very first row is refused.
    place prev = place::none;
    for (const cmd_entry &c : cmd_table) {
        // A row written without .key gets 0 from aggregate initialization, so 0 means the key was
        // forgotten.
        if (c.key == 0) return false;
        // Place and text come together or not at all: a placed row with a null text would hand
        // additem a null pointer, and a text without a place would never be drawn.
        if ((c.at == place::none) != (c.text == nullptr)) return false;
        // additem stops at the first row that is not joined, so a joined text behind a row without
        // a place would be missing from the menu.
        if (c.at == place::joined && prev == place::none) return false;
        // Joined rows leave prev alone, so several may follow one item. A row without a place sets
        // it back to none.
        if (c.at != place::joined) prev = c.at;
    }
    return true;
}
static_assert(rowscomplete(), "a row without a key, or a text without a place");

// The menu has ten lines, each led by a left item.
constexpr int items(place at)
{
    int n = 0;
    for (const cmd_entry &c : cmd_table)
        n += c.at == at;
    return n;
}
// drawmenu ends at the first k without a left item, so an eleventh right item would have no line.
// The left count is exact because menupass puts the prompt on row 11 whatever the table holds.
// With nine right items, the tenth line has only N and its joined text.
static_assert(items(place::left) == 10 && items(place::right) <= 10);

// Separates the letter rows from the control-code rows. promptsize and makeprompt must both use
// this test, or the length and the text would count different rows.
constexpr bool isletter(int key)
{
    return key >= 'A' && key <= 'Z';
}

constexpr char prompthead[] = "Enter option ";

// "Enter option ", the letter keys in table order with commas, ": ".
constexpr int promptsize()
{
    // std::size counts the terminator too, so the head gives 14 - 1 = 13.
    int n = static_cast<int>(std::size(prompthead)) - 1;
    // Two columns for each letter: the key and a comma.
    for (const cmd_entry &c : cmd_table)
        n += isletter(c.key) ? 2 : 0;
    // No comma follows the last letter, hence - 1; the + 2 is the colon and blank. With 19 letter
    // rows this is 13 + 38 - 1 + 2 = 52.
    return n - 1 + 2;
}
// menupass moves the cursor to column promptlen when the prompt is already on the screen. Adding
// or removing a letter row shifts the size by 2, and promptlen in commands.h must follow.
static_assert(promptsize() == promptlen, "the cursor waits behind the prompt");

constexpr std::array<char, promptlen + 1> makeprompt()
{
    // The braces zero the whole array. The text fills elements 0 to 51, and element 52 stays '\0'
    // as the terminator.
    std::array<char, promptlen + 1> p{};
    size_t n = 0;
    for (const char *s = prompthead; *s; s++)
        p[n++] = *s;
    for (const cmd_entry &c : cmd_table) {
        if (!isletter(c.key)) continue;
        // Before the first letter n is still 13, the length of the head, so A gets no comma; from
        // B on n is larger and each letter is preceded by one.
        if (n > std::size(prompthead) - 1) p[n++] = ',';
        p[n++] = static_cast<char>(c.key);
    }
    p[n++] = ':';
    p[n++] = ' ';
    return p;
}

// Being constexpr, the prompt is built by the compiler, which rejects a write past the array. The
// buffer has static storage, so the pointer in cmd_prompt stays valid for the whole run.
constexpr std::array<char, promptlen + 1> promptbuf = makeprompt();
const char *const cmd_prompt = promptbuf.data();

// Searches the table from the top for an exact match, so a lower-case letter finds nothing. The
// row belongs to the table and must not be freed; on nullptr menupass calls what() instead of
// runcmd.
const cmd_entry *cmd_find(int key)
{
    for (const cmd_entry &c : cmd_table)
        if (c.key == key) return &c;
    return nullptr;
}
