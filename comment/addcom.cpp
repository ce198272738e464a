// The C command: choosing the files, stepping through them with the form,
// and choosing again at the end of a list chosen by file names alone.
#include <cstring>

#include "catalog/catalog.h"
#include "comment/comment.h"
#include "comment/editor.h"
#include "console/conmode.h"
#include "console/input.h"
#include "console/screen.h"
#include "platform/sys/heap.h"
#include "report/select.h"
#include "report/sort.h"

editor ed;

static void release()
{
    zfree(ed.copycom);
    zfree(ed.copycat);
    zfree(ed.newcom);
    zfree(ed.newcat);
    ed.copycom = ed.copycat = ed.newcom = ed.newcat = nullptr;
}

// The four buffers, zero-filled. Returns 0, or 1 when one could not be had.
static int allocate()
{
    ed.copycom = static_cast<char *>(zcalloc(fieldroom, 1));
    ed.copycat = static_cast<char *>(zcalloc(fieldroom, 1));
    ed.newcom = static_cast<char *>(zcalloc(fieldroom, 1));
    ed.newcat = static_cast<char *>(zcalloc(fieldroom, 1));
    return !ed.copycom || !ed.copycat || !ed.newcom || !ed.newcat;
}

// Shows the file at the current position and reads keys until one moves on
// or leaves.
static step editfile()
{
    ed.file = cat.sellist[ed.pos];
    cat.dirty = 1;
    showfile();
    ed.field = 0;
    ed.cursor = 0;
    memset(ed.newcom, 0, fieldroom);
    memset(ed.newcat, 0, fieldroom);
    for (;;) {
        tofield();
        synccur(1);
        step s = editkey(getxkey());
        if (s != step::stay) return s;
    }
}

// Steps through the chosen list from position 0. Returns 1 when the user
// left (or memory ran out), 0 when the position left the list.
static int editlist()
{
    ed.dir = 1;
    drawhelp();
    showinsert();
    showdir();
    for (ed.pos = 0; ed.pos >= 0 && ed.pos < cat.nsel; ed.pos += ed.dir)
        if (editfile() == step::leave) return 1;
    return 0;
}

// A list chosen by file names and extensions alone can be chosen again.
static int choosemore()
{
    if (sel.nopts != 1 || !sel.selflag[1]) return 1;
    curpos(0, 14, 1);
    setattr(slot_normal);
    putmsg("No more matching files.", 1);
    clreos(1);
    newline(1);
    if (getsel(1) || getsort(1)) return 1;
    drawform();
    return 0;
}

void addcom()
{
    if (getsel(0) || getsort(0)) return;
    ed = editor{};
    drawform();
    if (allocate()) {
        hitkey("Out of memory in addcom", hk_bottom);
    } else {
        while (editlist() == 0) {
            if (choosemore()) {
                setattr(slot_normal);
                hitkey("No more files match specification", hk_bottom | hk_nobell);
                break;
            }
        }
    }
    release();
    setattr(slot_normal);
}
