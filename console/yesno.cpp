// yesno: a Y/N answer with an optional default shown under the cursor.
#include "console/input.h"
#include "console/screen.h"
#include "platform/dos/conio.h"

int yesno(int def)
{
    for (;;) {
        putch(def == 1 ? 'Y' : def == 0 ? 'N' : ' ', 1);
        spaces(-1, 1);
        synccur(1);
        int c = getkey();
        if (c == 'Y') return 1;
        if (c == 'N') return 0;
        if (c == key_enter && (def == 1 || def == 0)) return def;
        // An extended key leaves its scan code waiting; read as a key it
        // would answer for the user (Shift-F6 is 'Y', Alt-2 'y'), so it
        // goes now.
        if (c == 0) dos_conin();
        putmsg("\nY or N answer required: ", 1);
    }
}
