// rejectfile: the test of one file record against the selection in force,
// criterion by criterion, stopping at the first that fails.
#include <cstring>

#include "report/select.h"
#include "catalog/catalog.h"
#include "catalog/wildmatch.h"
#include "config/config.h"
#include "platform/arc/arclist.h"

namespace
{

// Options 4 and 5: a null pattern asks for no text at all.
bool textfails(const char *pattern, const char *text)
{
    return pattern ? !wildmatch(pattern, text) : text != nullptr;
}

// Options 14 and 15: a null pattern rejects nothing.
bool textrejected(const char *pattern, const char *text)
{
    return pattern && wildmatch(pattern, text);
}

// An archive file: an .ARC file, or one of a kind ZORVARCHIVES names.
bool isarchive(const filerec &f)
{
    return strcmp(f.ext, "ARC") == 0 || arc_kindof(f.ext) != ak_none;
}

// Options 1 to 10.
bool failsselect(const catalogue &c, const filerec &f)
{
    const int *on = sel.selflag;
    if (on[1] && !speclistmatch(sel.selspec, f.name, f.ext)) return true;
    if (on[2] && !wildmatch(sel.subpat, dirpath(c, f))) return true;
    if (on[3] && !wildmatch(sel.diskpat, volname(c, f))) return true;
    if (on[4] && textfails(sel.compat, f.comment)) return true;
    if (on[5] && textfails(sel.catpat, f.category)) return true;
    if (on[6] && (f.date < sel.earliest || f.date > sel.latest)) return true;
    if (on[7] && (f.size < sel.minsize || f.size > sel.maxsize)) return true;
    if (on[8] && isexception(f.name, f.ext)) return true;
    if (on[9] && (f.disk & arcmember)) return true;
    if (on[10] && !(f.disk & arcmember) && !isarchive(f)) return true;
    return false;
}

// Options 11 to 15.
bool failsreject(const catalogue &c, const filerec &f)
{
    const int *on = sel.selflag;
    if (on[11] && speclistmatch(sel.rejspec, f.name, f.ext)) return true;
    if (on[12] && wildmatch(sel.subrej, dirpath(c, f))) return true;
    if (on[13] && wildmatch(sel.diskrej, volname(c, f))) return true;
    if (on[14] && textrejected(sel.comrej, f.comment)) return true;
    if (on[15] && textrejected(sel.catrej, f.category)) return true;
    return false;
}

} // namespace

int rejectfilein(const catalogue &c, uint16_t i)
{
    const filerec &f = c.filetab[i];
    if (failsselect(c, f) || failsreject(c, f)) return 1;
    return sel.skipid && f.name[0] == '\0';
}

void selectfilesin(catalogue &c)
{
    uint16_t n = 0;
    for (uint16_t i = 0; i < c.nf; i++)
        if (!rejectfilein(c, i)) c.sellist[n++] = i;
    c.nsel = n;
}

int rejectfile(uint16_t i)
{
    return rejectfilein(cat, i);
}
