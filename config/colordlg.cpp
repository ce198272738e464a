// The screen colours dialog: a table of normal text, highlights, status
// information (and the border on the colour adapter) by attribute, foreground
// and background; the cursor keys pick a cell, + and - cycle its value.
#include "config/config.h"
#include "console/input.h"
#include "console/screen.h"
#include "console/conmode.h"

namespace
{

const char *const attribnames[] = {"none", "bold", "blink", "bold+blink"};
constexpr int largest[3] = {3, 7, 7}; // per column
constexpr int valcol = 19, firstrow = 7;

// Colour names in the ANSI order the values use.
const char *const ansinames[] = {"black", "red",     "green", "yellow",
                                 "blue",  "magenta", "cyan",  "white"};

struct cursor {
    int row = 0;
    int col = 0;
    int last = 2; // the last row: 3 when the border is shown
};

int &cell(int row, int col)
{
    colorslot &s = conset.colortab[row];
    return col == 0 ? s.attrib : col == 1 ? s.fore : s.back;
}

const char *name(const char *const *names, int n, int v)
{
    return v >= 0 && v < n ? names[v] : "?";
}

void values(int row, bool withback)
{
    const colorslot &s = conset.colortab[row];
    putfield(12, name(attribnames, 4, s.attrib), 1);
    putfield(12, name(ansinames, 8, s.fore), 1);
    if (withback) putfield(7, name(ansinames, 8, s.back), 1);
}

void redraw(cursor *cur)
{
    // Each label in its row's attribute; the blanks up to the values are normal text.
    static const char *const labels[3] = {"  Normal text", "  Highlights   ", "  Status info  "};
    static const int gaps[3] = {6, 4, 4};
    setcolors(0);
    curpos(0, firstrow, 1);
    for (int r = 0; r < 3; r++) {
        setattr(r);
        putmsg(labels[r], 1);
        setattr(slot_normal);
        spaces(gaps[r], 1);
        values(r, true);
        if (r < 2) newline(1);
    }
    if (conset.scrmode != 2) return;
    colorslot &b = conset.colortab[slot_border];
    if (b.attrib == 3)
        b.attrib = 1;
    else if (b.attrib == 2)
        b.attrib = 0;
    newline(1);
    cur->last = 3;
    putmsg("  Border color ", 1);
    spaces(4, 1);
    values(slot_border, false);
    setcga(scr.onval, attrof(slot_border) + 0x30);
}

// Moves the cursor; the border's background does not exist and is skipped.
void move(cursor *cur, int key)
{
    for (int pass = 0; pass < 2; pass++) {
        if (key == key_up)
            cur->row = cur->row == 0 ? cur->last : cur->row - 1;
        else if (key == key_down)
            cur->row = cur->row == cur->last ? 0 : cur->row + 1;
        else if (key == key_left)
            cur->col = cur->col == 0 ? 2 : cur->col - 1;
        else
            cur->col = cur->col == 2 ? 0 : cur->col + 1;
        if (!(cur->row == 3 && cur->col == 2)) return;
    }
}

// Acts on one key. Returns 1 for Enter.
int act(cursor *cur, int key)
{
    if (key == key_enter) return 1;
    int &v = cell(cur->row, cur->col);
    int top = largest[cur->col];
    if (key == '+')
        v = v + 1 > top ? 0 : v + 1;
    else if (key == '-')
        v = v - 1 < 0 ? top : v - 1;
    else if (key == key_home)
        *cur = {0, 0, cur->last};
    else if (key == key_up || key == key_down || key == key_left || key == key_right)
        move(cur, key);
    else
        beep();
    return 0;
}

} // namespace

void colordlg()
{
    cursor cur;
    if (conset.scrmode != 1) {
        putmsg("Do you want color? ", 1);
        conset.color = yesno(conset.color);
        setcolors(1);
    }
    setattr(slot_normal);
    cls(1);
    putline("Use + and - keys to cycle forward and backward through colors,\n"
            "cursor arrow keys to select which item is to be changed, and ENTER\n"
            "when done.  On a monochrome system, blue on black will give underline.",
            1);
    curpos(valcol, 5, 1);
    putline("Attribute   Foreground  Background", 1);
    for (;;) {
        redraw(&cur);
        curpos(valcol + 12 * cur.col, firstrow + cur.row, 1);
        synccur(1);
        int key = getxkey();
        if ((key & 0xFF) != 0) key &= 0xFF;
        if (act(&cur, key)) {
            curpos(0, 12, 1);
            return;
        }
    }
}
