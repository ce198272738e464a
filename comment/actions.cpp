// The comment editor's keys other than the field editing: the ten
// function-key actions, the toggles, Alt+letter categories and the keys
// that only beep.
#include "catalog/catalog.h"
#include "comment/comment.h"
#include "comment/editor.h"
#include "comment/fieldtext.h"
#include "config/config.h"
#include "console/conmode.h"
#include "console/input.h"
#include "console/screen.h"
#include "platform/sys/heap.h"

#include <cstring>

static filerec &current()
{
    return cat.filetab[ed.file];
}

// Makes field 0 or 1 active with the cursor at the end of its text.
static void activate(int field)
{
    ed.field = field;
    ed.cursor = static_cast<int>(strnlen(activetext(), fieldmax));
}

// The file's present text if it has one, else the copy buffer's, into a field.
static void copyinto(int field, const char *present, const char *buffer)
{
    setfield(field ? ed.newcat : ed.newcom, present ? present : buffer);
    activate(field);
    drawfield();
}

static void copycomment()
{
    copyinto(0, current().comment, ed.copycom);
}

static void copycategory()
{
    copyinto(1, current().category, ed.copycat);
}

// Deletes a present text at once; row shows "(deleted)" in its place.
static void deltext(char *&text, int row)
{
    if (!text) return;
    zfree(text);
    text = nullptr;
    curpos(fieldcol, row, 1);
    setattr(slot_normal);
    putmsg("\t(deleted)\f", 1);
    setattr(slot_hl);
    clreol(1);
    tofield();
}

static void copyboth()
{
    copycomment();
    copycategory();
    activate(0);
    tofield();
}

// Redraws what the viewer and the help toggle leave behind.
static void redrawhelp()
{
    drawhelp();
    clreos(1);
    showinsert();
    showdir();
}

static step fkey(int key)
{
    switch (key) {
    case key_f1:
        copycomment();
        return step::stay;
    case key_f6:
        deltext(current().comment, 8);
        return step::stay;
    case key_f2:
        copycategory();
        return step::stay;
    case key_f7:
        deltext(current().category, 9);
        return step::stay;
    case key_f3:
        copyboth();
        return step::stay;
    case key_f8:
        ed.dir = -ed.dir;
        showdir();
        return step::stay;
    case key_f4:
        return step::next;
    case key_f9:
        viewfile(ed.file);
        redrawhelp();
        return step::stay;
    case key_f5:
        return storetexts() ? step::leave : step::next;
    case key_f10:
        return step::leave;
    default:
        beep();
        return step::stay;
    }
}

// Alt+letter: the predefined category of the letter appended to the new category.
static void altcategory(int letter)
{
    appendcat(ed.newcat, conset.precat[letter - 'A']);
    activate(1);
    drawfield();
}

step editkey(int key)
{
    switch (key) {
    case key_enter:
        activate(1 - ed.field);
        tofield();
        return step::stay;
    case key_ins:
        ed.insert = !ed.insert;
        showinsert();
        return step::stay;
    case key_af1:
    case key_sf1:
        helpmode = !helpmode;
        drawhelp();
        showinsert();
        showdir();
        return step::stay;
    case key_esc:
    case '\n':
        beep();
        tofield();
        return step::stay;
    default:
        break;
    }
    if (key >= key_f1 && key <= key_f10 && (key & 0xFF) == 0) return fkey(key);
    if (fieldkey(key)) return step::stay;
    int letter = (key & 0xFF) == 0 ? altletter(key >> 8) : 0;
    if (letter)
        altcategory(letter);
    else
        beep();
    tofield();
    return step::stay;
}
