// getsort: the sort-key dialogue and the sort of the selection; setkeys for
// the reports that choose their own keys.
#include <cstdio>

#include "report/sort.h"
#include "report/select.h"
#include "catalog/catalog.h"
#include "console/input.h"
#include "console/msgbuf.h"
#include "console/paging.h"
#include "console/screen.h"
#include "platform/sys/heap.h"

sortstate srt;

namespace
{

const char *const sortmenu[] = {
    "Available sorting options (change sign for decreasing order):",
    "   1 - filename        6 - date and time",
    "   2 - extension       7 - category",
    "   3 - disk name       8 - comment",
    "   4 - subdirectory    9 - .ARC file name",
    "   5 - size           10 - .ARC file extension",
};

// The menu and a new key list into srt. Returns 0, or 1 when the line was
// abandoned or refused; srt changes only when the whole line was good.
int readkeys()
{
    newline(1);
    char *line = nullptr;
    if (askoptline(sortmenu, "Enter list of options separated by commas, RETURN for unsorted, ",
                   &line))
        return 1;
    if (!line) {
        const uint16_t none = 0;
        const int16_t up = 1;
        setkeys(&none, &up, 1);
        return 0;
    }
    int16_t typed[11];
    int n = optlist(line, typed, 11, "Too many sort keys", "Error, bad sort option %.*s");
    zfree(line);
    if (n < 0) return 1;
    if (n == 0) {
        what();
        return 1;
    }
    uint16_t keys[11];
    int16_t dirs[11];
    for (int k = 0; k < n; k++) {
        int v = typed[k];
        if (v > 10 || v < -10) {
            snprintf(msgbuf, msgbufsize, "Illegal sort option %d", v);
            hitkey(msgbuf, hk_plain);
            return 1;
        }
        keys[k] = static_cast<uint16_t>(v < 0 ? -v : v);
        dirs[k] = static_cast<int16_t>(v < 0 ? -1 : 1);
    }
    setkeys(keys, dirs, static_cast<uint16_t>(n));
    return 0;
}

} // namespace

int getsort(int reuse)
{
    if (!reuse && readkeys()) return 1;
    if (srt.nkeys == 0 || srt.key[0] == 0) return 0;
    putmsg("Sorting...", 1);
    isort(cat.sellist, cat.nsel, filecmp);
    newline(1);
    return 0;
}

void setkeys(const uint16_t *keys, const int16_t *dirs, uint16_t n)
{
    if (n > 11) n = 11;
    for (unsigned k = 0; k < 11; k++) {
        srt.key[k] = k < n ? keys[k] : 0;
        srt.dir[k] = static_cast<int16_t>(k < n && dirs[k] < 0 ? -1 : 1);
    }
    srt.nkeys = n;
}
