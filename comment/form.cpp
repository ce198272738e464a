// The comment editor's screen: the form, the file on show, the help area in
// its two modes and the two indicators on the bottom row.
#include <cstdio>
#include <cstring>

#include "catalog/catalog.h"
#include "comment/editor.h"
#include "config/config.h"
#include "console/conmode.h"
#include "console/screen.h"
#include "platform/sys/heap.h"
#include "report/select.h"

int helpmode = 0;

// The help texts of the ten actions, in the order of their PF keys with the
// IBM PC layout.
static const char *const helptext[10] = {
    " - copy comment",        " - delete comment", " - copy category",
    " - delete category",     " - copy both",      " - change search direction",
    " - skip to next",        " - view file",      " - add comment and advance",
    " - return to main menu",
};

void drawform()
{
    cls(1);
    setattr(slot_normal);
    curpos(14, 0, 1);
    putmsg("Add comments menu\n\nDisk id:             File name:\nSubdirectory:\n", 1);
    newline(1);
    putmsg("Copy buffer:\n\n\nCurrent file:\n\n\nNew comment:\n   category:", 1);
}

// The columns from col that a text may take without reaching the last
// column (which moves the DOS cursor to the next line).
static int room(int col)
{
    return 79 - col;
}

// A text of the catalogue at the cursor, clipped to width, then the rest of the line cleared.
static void showtext(int col, int row, const char *s, int width)
{
    curpos(col, row, 1);
    if (s) puttext(s, width);
    clreol(1);
}

// The name of record f as NAME.EXT.
static void putname(const filerec &f)
{
    char name[sizeof f.name + sizeof f.ext + 1];
    snprintf(name, sizeof name, "%s.%s", f.name, f.ext);
    putfield(12, name, 1);
}

void showfile()
{
    const filerec &f = cat.filetab[ed.file];
    uint16_t d = static_cast<uint16_t>(f.disk & ~arcmember);
    setattr(slot_hl);
    curpos(9, 2, 1);
    putfield(11, d < cat.nv ? cat.disktab[d].name : "", 1);
    curpos(34, 2, 1);
    putname(f);
    if ((f.disk & arcmember) && f.sub < cat.nf) {
        curpos(47, 2, 1);
        putmsg("[", 1);
        puttext(cat.filetab[f.sub].name, 8);
        putmsg(".", 1);
        puttext(cat.filetab[f.sub].ext, 3);
        putmsg("]", 1);
    }
    clreol(1);
    showtext(15, 3, dirpath(f), room(15));
    showtext(fieldcol, 5, ed.copycom, fieldmax);
    showtext(fieldcol, 6, ed.copycat, fieldmax);
    showtext(fieldcol, 8, f.comment, room(fieldcol));
    showtext(fieldcol, 9, f.category, room(fieldcol));
    curpos(34, 0, 1);
    int32_t left = coreleft();
    if (left < 4096) {
        putmsg("Warning, only ", 1);
        putlong(left, 0, 1);
        putmsg(" bytes of core left", 1);
    }
    clreol(1);
    curpos(fieldcol, comrow + 1, 1);
    clreol(1);
    curpos(fieldcol, comrow, 1);
    clreol(1);
}

// One half of a function-key help row: "PF", the key number, the text.
static void helphalf(int key, const char *text)
{
    putmsg("PF", 1);
    putint(static_cast<int16_t>(key), 2, 1);
    putfield(36, text, 1);
}

static void fkeyhelp()
{
    curpos(0, 14, 1);
    clreol(1);
    for (int k = 0; k < 5; k++) {
        curpos(0, 15 + k, 1);
        int left = conset.pfibm ? 2 * k + 1 : k + 1;
        int right = conset.pfibm ? 2 * k + 2 : k + 6;
        helphalf(left, helptext[2 * k]);
        helphalf(right, helptext[2 * k + 1]);
    }
    curpos(0, 20, 1);
    putfield(40, "ENTER  - comment/category toggle", 1);
    putmsg("INSERT  - insert/overtype toggle", 1);
    clreol(1);
    curpos(0, 21, 1);
    putfield(40, "Alt-PF1 - toggle help", 1);
    putmsg("Ctrl-END - delete to end", 1);
    clreol(1);
    clrlines(22, 23);
}

void drawhelp()
{
    setattr(slot_normal);
    if (helpmode == 0)
        fkeyhelp();
    else
        categories(cats_list);
}

// An indicator on the bottom row in the status attribute.
static void indicator(int col, const char *text)
{
    curpos(col, conset.rows - 1, 1);
    setattr(slot_status);
    putmsg(text, 1);
    tofield();
}

void showinsert()
{
    indicator(67, ed.insert ? " INSERT  ON " : " INSERT OFF ");
}

void showdir()
{
    indicator(44, ed.dir > 0 ? " Searching  forward " : " Searching backward ");
}

void tofield()
{
    setattr(slot_hl);
    curpos(fieldcol + ed.cursor, comrow + ed.field, 1);
}
