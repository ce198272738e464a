// The predefined categories, one text per letter, inserted with Alt+letter:
// the defaults, the E command that edits them, and the three-column list.
#include <cstdio>
#include <cstring>

#include "config/config.h"
#include "console/input.h"
#include "console/screen.h"
#include "platform/sys/heap.h"
#include "console/conmode.h"

// Keeps one text per letter in conset.precat and draws them as a grid, filled column by column.
// The edit loop replaces one text per Alt+letter key and redraws just that field, so it relies on
// the grid having been drawn from row 2. Another key ends the loop, and a change is then passed on
// to configure.
constexpr int catwidth = 22;
// The prompt is 53 characters long, so column 53 is the cell right after it.
constexpr int promptcol = 53, promptrow = 12;

// A category's text in its 22 columns, the blanks that fill them in the
// highlight too, whatever the screen mode.
static void putcat(int i)
{
    char field[catwidth + 1];
    snprintf(field, sizeof field, "%-*.*s", catwidth, catwidth, conset.precat[i]);
    putfieldhl(catwidth, field);
}

void listcats()
{
    for (int r = 0; r < 8; r++) {
        for (int c = 0; c < 3; c++) {
            int i = c * 9 + r;
            putch('A' + i, 1);
            putmsg(": ", 1);
            putcat(i);
            if (c < 2) spaces(1, 1);
        }
        newline(1);
    }
    putmsg("I: ", 1);
    putcat('I' - 'A');
    putmsg(" R: ", 1);
    putcat('R' - 'A');
    clreol(1);
    newline(1);
    clreol(1);
}

static void defaults()
{
    memset(conset.precat, 0, sizeof conset.precat);
    strcpy(conset.precat['B' - 'A'], "Business");
    strcpy(conset.precat['G' - 'A'], "Games");
    strcpy(conset.precat['U' - 'A'], "Utilities");
    strcpy(conset.precat['W' - 'A'], "Word Processing");
}

// Reads the new text of category i. Returns 0 when it was replaced, 1 after ESC.
static int editcat(int i)
{
    curpos(0, 14, 1);
    putmsg("Enter string for ", 1);
    putmsg("Alt", 1);
    putmsg("-", 1);
    putch('A' + i, 1);
    putmsg(": ", 1);
    clreol(1);
    char *text = getname(catwidth + 1, 0);
    if (!text && escaped) return 1;
    strncpy(conset.precat[i], text ? text : "", catwidth);
    conset.precat[i][catwidth] = '\0';
    zfree(text);
    curpos((i / 9) * 26 + 3, i % 9 + 2, 1);
    putcat(i);
    return 0;
}

// The E command. Returns whether a text was changed.
static bool editcats()
{
    cls(1);
    curpos(19, 0, 1);
    putmsghl("Predefined categories (with ", 1);
    putmsghl("Alt", 1);
    putmsghl(" key)", 1);
    curpos(0, 2, 1);
    listcats();
    curpos(0, promptrow, 1);
    putmsg("Hit ", 1);
    putmsg("Alt", 1);
    putmsg("+key to be changed, or any other to continue: ", 1);
    bool changed = false;
    for (;;) {
        synccur(1);
        int key = getxkey();
        int letter = (key & 0xFF) == 0 ? altletter(key >> 8) : 0;
        if (letter == 0) return changed;
        if (editcat(letter - 'A') == 0) {
            changed = true;
            curpos(promptcol, promptrow, 1);
            clreos(1);
        } else {
            curpos(promptcol, promptrow, 1);
        }
    }
}

void categories(int mode)
{
    if (mode == cats_init) {
        defaults();
    } else if (mode == cats_edit) {
        if (editcats()) configure(conf_aftercats);
    } else if (mode == cats_list) {
        curpos(0, 14, 1);
        listcats();
    }
}
