// Storing the typed comment and category into the file record on show, and
// into the copy buffer.
#include <cstring>

#include "catalog/catalog.h"
#include "comment/editor.h"
#include "comment/fieldtext.h"
#include "console/input.h"
#include "platform/sys/heap.h"

// A non-empty typed text (trailing blanks removed) replaces text and the
// copy buffer's part. Returns 0, or 1 when there was no memory for it.
static int storeone(char *typed, char *&text, char *buffer)
{
    trimblanks(typed);
    if (!typed[0]) return 0;
    char *copy = zstrdup(typed);
    if (!copy) return 1;
    zfree(text);
    text = copy;
    setfield(buffer, typed);
    return 0;
}

int storetexts()
{
    filerec &f = cat.filetab[ed.file];
    if (storeone(ed.newcom, f.comment, ed.copycom) || storeone(ed.newcat, f.category, ed.copycat)) {
        hitkey("Out of memory in addcom", hk_bottom);
        return 1;
    }
    return 0;
}
