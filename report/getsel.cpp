// getsel: the selection dialogue - the option menu and line, the values of
// each option, and the pass of rejectfile over the file table.
#include <cstdio>

#include "report/select.h"
#include "catalog/catalog.h"
#include "console/input.h"
#include "console/msgbuf.h"
#include "console/paging.h"
#include "console/screen.h"
#include "platform/sys/heap.h"

namespace
{

const char *const optmenu[] = {
    "Available selection options (11 through 15 are rejection options):",
    "   (1)1 - file names and extensions 6 - date range",
    "   (1)2 - subdirectory name         7 - size range",
    "   (1)3 - disk name                 8 - exclude configured exceptions",
    "   (1)4 - comment                   9 - exclude ARC file members",
    "   (1)5 - category                 10 - only ARC files and members",
};

// The option menu and a new option list into sel. Returns 0, or 1 when the
// line was abandoned or refused.
int readopts()
{
    cls(1);
    char *line = nullptr;
    if (askoptline(optmenu, "Enter list of desired options, 0 or RETURN for all files, ", &line))
        return 1;
    if (!line) {
        sel.selopts[0] = 0;
        sel.nopts = 1;
        return 0;
    }
    int16_t opts[16];
    int n =
        optlist(line, opts, 16, "Too many selection options", "Error, bad selection option %.*s");
    zfree(line);
    if (n < 0) return 1;
    for (int k = 0; k < n; k++)
        sel.selopts[k] = opts[k];
    sel.nopts = static_cast<uint16_t>(n);
    return 0;
}

// Sets the flag of each remembered option and asks for its values. Returns
// 0, or 1 after a refused option or an abandoned question.
int takeopts()
{
    for (int &flag : sel.selflag)
        flag = 0;
    for (unsigned k = 0; k < sel.nopts; k++) {
        int n = sel.selopts[k];
        if (n < 0 || n > 15) {
            snprintf(msgbuf, msgbufsize, "Illegal selection option %d", n);
            hitkey(msgbuf, hk_plain);
            return 1;
        }
        if (sel.selflag[n]) {
            snprintf(msgbuf, msgbufsize, "Duplicate selection option %d", n);
            hitkey(msgbuf, hk_plain);
            return 1;
        }
        sel.selflag[n] = 1;
        if (askvalues(n)) return 1;
    }
    return 0;
}

// The pass over the file table into sellist. Returns 0 when something passed.
int collect()
{
    putmsg("Selecting...", 1);
    cat.nsel = 0;
    for (uint16_t i = 0; i < cat.nf; i++)
        if (!rejectfile(i)) cat.sellist[cat.nsel++] = i;
    newline(1);
    if (cat.nsel) return 0;
    hitkey("No files match selection criteria", hk_nobell);
    return 1;
}

// The dialogue up to the result; getsel frees the values whatever it gives.
int buildsel(int reuse)
{
    if (!reuse && readopts()) return 1;
    if (sel.nopts == 0) {
        what();
        return 1;
    }
    if (takeopts()) return 1;
    return collect();
}

} // namespace

int getsel(int reuse)
{
    int result = buildsel(reuse);
    freevalues();
    return result;
}
