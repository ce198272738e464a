// Drawing the comment editor's texts: catalogue texts and the two fields,
// character by character so that no byte of a text acts as a marker.
#include <cstring>

#include "comment/editor.h"
#include "console/conmode.h"
#include "console/direct.h"
#include "console/screen.h"

char *activetext()
{
    return ed.field ? ed.newcat : ed.newcom;
}

// One character of a text. Through the DOS console a bell or a tab would
// not leave a mark in its cell, so they show as a blank there.
static void putone(unsigned char c)
{
    if (!direct() && (c == 7 || c == 9)) c = ' ';
    putch(c, 1);
}

void puttext(const char *s, int width)
{
    for (int i = 0; i < width && s[i]; i++)
        putone(static_cast<unsigned char>(s[i]));
}

void drawfield()
{
    curpos(fieldcol, comrow + ed.field, 1);
    puttext(activetext(), fieldmax);
    clreol(1);
    tofield();
}

void drawrest(int from)
{
    const char *f = activetext();
    curpos(fieldcol + from, comrow + ed.field, 1);
    puttext(f + from, fieldmax - from);
    putch(' ', 1);
    tofield();
}
