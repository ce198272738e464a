// DOS packed dates and times for the records tests build: the year from
// 1980 in the top seven bits, then month and day; hours, minutes and the
// seconds halved.
#pragma once
#include <cstdint>

namespace support
{

constexpr uint16_t dosdate(int y, int m, int d)
{
    return static_cast<uint16_t>((y - 1980) << 9 | m << 5 | d);
}

constexpr uint16_t dostime(int h, int m, int s)
{
    return static_cast<uint16_t>(h << 11 | m << 5 | s / 2);
}

} // namespace support
