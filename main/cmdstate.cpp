// The selection and sort state a report row sets before its routine runs.
#include "main/commands.h"

#include "report/select.h"
#include "report/sort.h"

void cmd_setstate(const cmd_entry *c)
{
    if (c->skipid >= 0) sel.skipid = c->skipid;
    if (c->volsort >= 0) srt.volsort = c->volsort;
}
