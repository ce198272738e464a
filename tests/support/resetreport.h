// The report records' part of resetall.
#pragma once

namespace support
{

// Releases the selection's criteria and gives sel, srt, out and lst their
// start values.
void resetreport();

} // namespace support
