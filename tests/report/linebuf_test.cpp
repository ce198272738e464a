// The hand-written number fields of the listing lines against the C
// library's "%*lu" and "%0*lu", over every digit count and around the
// widths the lines use.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "report/linebuf.h"

namespace
{

// 0, 1, 9, 10, 11, 99, 100, 101, ... up to the largest unsigned long.
std::vector<unsigned long> values()
{
    std::vector<unsigned long> v = {0, 1, 7, ULONG_MAX};
    for (unsigned long p = 10; p <= ULONG_MAX / 10; p *= 10)
        for (unsigned long d : {p - 1, p, p + 1, p * 3 + 7})
            v.push_back(d);
    return v;
}

} // namespace

TEST(linebuf, fieldnum_is_percent_star_lu)
{
    for (unsigned long v : values())
        for (int width : {0, 1, 2, 8, 11, 20}) {
            char want[32], got[32] = {};
            snprintf(want, sizeof want, "%*lu", width, v);
            int n = fieldnum(got, v, width);
            EXPECT_EQ(std::string(got, static_cast<size_t>(n)), want)
                << v << " in " << width << " columns";
        }
}

TEST(linebuf, linenum_is_percent_star_lu_with_its_fill)
{
    for (unsigned long v : values())
        for (int width : {0, 2, 3, 8, 20})
            for (char fill : {' ', '0'}) {
                char want[32];
                snprintf(want, sizeof want, fill == '0' ? "%0*lu" : "%*lu", width, v);
                char room[msgbufsize] = {};
                linebuf b{room, 0};
                linech(b, '[');
                linenum(b, v, width, fill);
                linech(b, ']');
                EXPECT_EQ(std::string(b.text, static_cast<size_t>(b.len)),
                          "[" + std::string(want) + "]")
                    << v << " in " << width << " columns, fill '" << fill << "'";
            }
}
