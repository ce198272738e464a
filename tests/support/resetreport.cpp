// The report records back to their start values.
#include "tests/support/resetreport.h"

#include "report/lines.h"
#include "report/output.h"
#include "report/select.h"
#include "report/sort.h"

namespace support
{

void resetreport()
{
    freevalues();
    sel = selstate{};
    srt = sortstate{};
    out = outstate{};
    lst = liststate{};
}

} // namespace support
