// The report records back to their start values.
#include "tests/support/resetreport.h"

namespace support
{

void resetreport()
{
    // sel, srt, out and lst join here once the report folder defines them.
}

} // namespace support
