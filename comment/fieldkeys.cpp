// The editing keys of the comment editor's active field: cursor moves,
// removal, typed text.
#include <cstring>

#include "comment/editor.h"
#include "comment/fieldtext.h"
#include "console/input.h"
#include "console/screen.h"

// Each key edits the buffer chosen by activetext() and redraws no more than it must: from the
// first changed column, or the whole field after a cut to the end. Rightward moves stop at
// textlen(), so the cursor stays within the text. fieldkey returns 1 even when a key changes
// nothing, which keeps editkey from beeping.
static int textlen()
{
    return static_cast<int>(strnlen(activetext(), fieldmax));
}

// Typed text: inserted or written over, the screen following.
static void typed(int c)
{
    // Saved because typechar advances the cursor, while drawing must start at the typed character.
    int at = ed.cursor;
    if (typechar(activetext(), &ed.cursor, c, ed.insert)) {
        beep();
        return;
    }
    drawrest(at);
    tofield();
}

static void moveto(int cur)
{
    ed.cursor = cur;
    tofield();
}

int fieldkey(int key)
{
    char *f = activetext();
    switch (key) {
    case key_home:
        moveto(0);
        return 1;
    case key_end:
        moveto(textlen());
        return 1;
    case key_left:
        if (ed.cursor > 0) moveto(ed.cursor - 1);
        return 1;
    case key_right:
        if (ed.cursor < textlen()) moveto(ed.cursor + 1);
        return 1;
    case key_cleft:
        moveto(wordleft(f, ed.cursor));
        return 1;
    case key_cright:
        moveto(wordright(f, ed.cursor));
        return 1;
    case key_del:
        if (ed.cursor < textlen()) {
            delat(f, ed.cursor);
            drawrest(ed.cursor);
        }
        return 1;
    case key_bksp:
        if (ed.cursor > 0) {
            delat(f, --ed.cursor);
            drawrest(ed.cursor);
        }
        return 1;
    case key_cend:
        memset(f + ed.cursor, 0, static_cast<size_t>(fieldroom - ed.cursor));
        drawfield();
        return 1;
    default:
        break;
    }
    // Extended keys have a zero low byte, so they fall through to editkey's Alt+letter test.
    if (key > 0 && key < 256) {
        typed(key);
        return 1;
    }
    return 0;
}
