// The duplicates and uniques reports' preparation: the selection sorted by
// name, extension, date, size, disk and subdirectory, and the marking of the
// entries that are not to be listed.
#include <cstring>

#include "catalog/catalog.h"
#include "console/input.h"
#include "console/screen.h"
#include "report/listprep.h"
#include "report/select.h"
#include "report/sort.h"

int samefile(const filerec &f, const filerec &g, int withtime)
{
    if (strcmp(f.name, g.name) != 0 || strcmp(f.ext, g.ext) != 0) return 0;
    return !withtime || (f.date == g.date && f.time == g.time);
}

void dupmark(int uniques, int withtime)
{
    uint16_t *list = cat.sellist;
    auto same = [&](size_t i, size_t j) {
        return samefile(cat.filetab[list[i]], cat.filetab[list[j]], withtime);
    };
    dupmarkin(cat.nsel, uniques, same, [&](size_t i) { list[i] = cat.nf; });
}

int dupprep(int uniques)
{
    if (getsel(0)) return 1;
    putmsg("Require matching date and time before files are considered duplicates: ", 1);
    int withtime = yesno(1);
    newline(1);
    static const uint16_t keys[6] = {1, 2, 6, 5, 3, 4};
    static const int16_t dirs[6] = {1, 1, 1, 1, 1, 1};
    setkeys(keys, dirs, 6);
    if (getsort(1)) return 1;
    dupmark(uniques, withtime);
    return 0;
}
