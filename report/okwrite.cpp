// okwrite: may a report file of this name be written? No blanks, a ready
// drive, and an existing file only when the user agrees to overwrite it.
#include "report/output.h"

#include "catalog/filename.h"
#include "console/input.h"
#include "console/readychk.h"
#include "console/screen.h"
#include "platform/dos/dosdisk.h"
#include "platform/dos/dosfile.h"

int okwrite(const char *name)
{
    if (blankchk(name)) return 1;
    dos_diskreset();
    if (readychk(name)) return 1;
    FILE *fp = dos_fopen(name, "r");
    if (!fp) return 0;
    fclose(fp);
    putmsg("File ", 1);
    putmsg(name, 1);
    putmsg(" already exists, OK to overwrite it (Y/N)? ", 1);
    return yesno(-1) ? 0 : 1;
}
