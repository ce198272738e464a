// Reading the environment values the PC uses: the byte counts of ZORVHEAP
// and the check that names a value it cannot read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/sys/env.h"

TEST(envcheck, byte_counts_are_whole_decimal_numbers_that_fit)
{
    // The limit is where a 64-bit size_t ends: 18446744073709551615 is SIZE_MAX, and one more has
    // to be refused, not wrapped to 0. Signs and leading spaces, which strtoull would accept, are
    // refused too.
    const struct {
        const char *text;
        bool ok;
        size_t n;
    } cases[] = {
        {"0", true, 0},
        {"16777216", true, 16777216},
        {"18446744073709551615", true, SIZE_MAX},
        {"18446744073709551616", false, 0},
        {"", false, 0},
        {"abc", false, 0},
        {"1e9", false, 0},
        {"-5", false, 0},
        {"+5", false, 0},
        {" 5", false, 0},
        {"5 ", false, 0},
        {"0x10", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // A marker value: when the text is refused, n must still hold 12345.
        size_t n = 12345;
        EXPECT_EQ(env_parsebytes(c.text, &n), c.ok);
        EXPECT_EQ(n, c.ok ? c.n : 12345u);
    }
}

TEST(envcheck, the_first_value_that_cannot_be_read_is_named)
{
    // An empty value draws no complaint here, though env_parsebytes refuses an empty text. When
    // both values are bad, as in the x and y row, the heap is the one named.
    const struct {
        const char *heap, *clock; // nullptr: unset
        const char *named;        // nullptr: no complaint
    } cases[] = {
        {nullptr, nullptr, nullptr},
        {"", "", nullptr},
        {"4000000", "1988-07-01 09:00:00", nullptr},
        {"abc", nullptr, "ZORVHEAP=abc"},
        {"1e9", "1988-07-01 09:00:00", "ZORVHEAP=1e9"},
        {"100", "1988-07-01", "ZORVCLOCK=1988-07-01"},
        {nullptr, "2108-01-01 00:00:00", "ZORVCLOCK=2108-01-01 00:00:00"},
        {"x", "y", "ZORVHEAP=x"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.heap ? c.heap : "(unset)") + " / " +
                     (c.clock ? c.clock : "(unset)"));
        // A null has to unset the variable, or the value from the row before would remain.
        c.heap ? setenv("ZORVHEAP", c.heap, 1) : unsetenv("ZORVHEAP");
        c.clock ? setenv("ZORVCLOCK", c.clock, 1) : unsetenv("ZORVCLOCK");
        const char *problem = env_check();
        if (!c.named) {
            EXPECT_EQ(problem, nullptr) << problem;
            continue;
        }
        ASSERT_NE(problem, nullptr);
        std::string p = problem;
        // With position 0, rfind can match only at the start, so 0 means the message begins with
        // this text.
        EXPECT_EQ(p.rfind(std::string("zorvelin: cannot read ") + c.named + ": expected ", 0), 0u)
            << p;
        EXPECT_EQ(p.back(), '\n');
    }
    unsetenv("ZORVHEAP");
    unsetenv("ZORVCLOCK");
}
