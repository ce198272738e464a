// The questions of the selection dialogue: the values each option asks for.
#include <cstring>

#include "report/select.h"
#include "console/input.h"
#include "console/screen.h"
#include "platform/sys/heap.h"

namespace
{

// A pattern typed after prompt (on the same line, or below it when ownline).
// Returns 0 with *out set (null for an empty answer), or 1 on ESC and, when
// needed is set, on an empty answer.
int askpat(const char *prompt, int ownline, int size, int needed, char **out)
{
    if (ownline)
        putline(prompt, 1);
    else
        putmsg(prompt, 1);
    *out = getname(size, 1);
    if (escaped) return 1;
    return needed && !*out;
}

// A disk pattern: blank-padded to the 11 characters of a volume name unless
// it begins with "*".
int askdisk(const char *prompt, char **out)
{
    if (askpat(prompt, 0, 12, 1, out)) return 1;
    size_t n = strlen(*out);
    if ((*out)[0] != '*') {
        for (; n < 11; n++)
            (*out)[n] = ' ';
        (*out)[n] = '\0';
    }
    return 0;
}

// A list of file names under its heading line; an empty list abandons.
int asklist(const char *heading, specnode **out)
{
    putline(heading, 1);
    *out = GET_LIST();
    return *out == nullptr;
}

// One date bound, asked again while the answer is not a date.
int askdate(const char *prompt, uint16_t *out)
{
    for (;;) {
        putmsg(prompt, 1);
        char *text = getname(9, 1);
        if (!text) return 1;
        int bad = parsedate(text, out);
        zfree(text);
        if (!bad) return 0;
        hitkey("Must enter a date as MM/DD/YY (or just hit return to abort)", hk_nowait | hk_nonl);
        newline(1);
    }
}

// One size bound; getnum itself writes ": " and the default.
uint32_t asksize(const char *prompt, uint32_t def)
{
    putmsg(prompt, 1);
    return static_cast<uint32_t>(getnum(static_cast<int32_t>(def)));
}

} // namespace

int askvalues(int n)
{
    switch (n) {
    case 1:
        return asklist("Enter file selection specs (one per line):", &sel.selspec);
    case 2:
        return askpat("Enter subdirectory name (with leading \\): ", 0, 60, 1, &sel.subpat);
    case 3:
        return askdisk("Enter disk name: ", &sel.diskpat);
    case 4:
        return askpat("Enter comment (* matches any, return matches none): ", 0, 20, 0,
                      &sel.compat);
    case 5:
        return askpat("Enter category (* matches any, return matches none): ", 0, 20, 0,
                      &sel.catpat);
    case 6:
        if (askdate("Enter earliest date (MM/DD/YY): ", &sel.earliest)) return 1;
        return askdate("Enter latest date (MM/DD/YY): ", &sel.latest);
    case 7:
        sel.minsize = asksize("Enter minimum file size: ", 0);
        sel.maxsize = asksize("Enter maximum file size: ", 1000000);
        return 0;
    case 8:
        putline("Configured exceptions will be excluded", 1);
        return 0;
    case 9:
        putline("Members of ARC files will be excluded", 1);
        return 0;
    case 10:
        putline("Only ARC files and members will be included", 1);
        return 0;
    case 11:
        return asklist("Enter file rejection specs (one per line):", &sel.rejspec);
    case 12:
        return askpat("Enter subdirectory rejection name (with leading \\):", 1, 60, 1,
                      &sel.subrej);
    case 13:
        return askdisk("Enter disk rejection name: ", &sel.diskrej);
    case 14:
        return askpat("Enter comment to reject (* matches any, return matches none):", 1, 20, 0,
                      &sel.comrej);
    case 15:
        return askpat("Enter category to reject (* matches any, return matches none):", 1, 20, 0,
                      &sel.catrej);
    default:
        return 0;
    }
}
