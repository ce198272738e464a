// The DOS clock: ZORVCLOCK's format, the headless clock's one second per
// reading (across midnight too), and the host clock started at ZORVCLOCK.
#include "platform/sys/clock.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/dos/conio.h"
#include "platform/sys/pc.h"
#include "tests/harness/session.h"

namespace
{

struct parsecase {
    const char *text;
    bool ok;
};

TEST(Clock, OnlyAWholeDateAndTimeIsAccepted)
{
    // The accepted years are those a DOS date can hold, 1980 to 2107: seven bits counted from
    // 1980.
    const parsecase cases[] = {
        {"1988-03-03 09:05:00", true},
        {"2107-12-31 23:59:59", true},
        {"1980-01-01 00:00:00", true},
        {"1988-03-03", false},
        {"1988-03-03 09:05", false},
        {"1988-02-30 09:05:00", false},
        {"1988-13-01 09:05:00", false},
        {"1988-03-03 24:00:00", false},
        {"1979-12-31 23:59:59", false},
        {"1988-03-03 09:05:00x", false},
        {"", false},
        {"yesterday", false},
    };
    for (const parsecase &c : cases) {
        int64_t t = 0;
        EXPECT_EQ(clock_parse(c.text, &t), c.ok) << c.text;
    }
}

// Runs as the child's program. The time is read before the date, and only time readings move the
// headless clock, so both values on a line belong to the same moment.
void printclock()
{
    int h, m, s, c, y, mo, d;
    for (int i = 0; i < 3; i++) {
        dos_gettime(&h, &m, &s, &c);
        dos_getdate(&y, &mo, &d);
        fprintf(dos_stdout(), "%04d-%02d-%02d %02d:%02d:%02d.%02d\n", y, mo, d, h, m, s, c);
    }
    pc_exit(0);
}

TEST(Clock, HeadlessClockMovesOneSecondPerTimeReading)
{
    session s;
    s.env = {{"ZORVCLOCK", "1988-03-03 09:05:00"}};
    screenshot r = run_child(s, printclock);
    EXPECT_EQ(r.row(0), "1988-03-03 09:05:00.00");
    EXPECT_EQ(r.row(1), "1988-03-03 09:05:01.00");
    EXPECT_EQ(r.row(2), "1988-03-03 09:05:02.00");
}

TEST(Clock, HeadlessClockCrossesMidnightIntoTheNextDate)
{
    session s;
    // One second before midnight, so the second time reading has to carry into the date.
    s.env = {{"ZORVCLOCK", "1988-02-28 23:59:59"}};
    screenshot r = run_child(s, printclock);
    EXPECT_EQ(r.row(0), "1988-02-28 23:59:59.00");
    EXPECT_EQ(r.row(1), "1988-02-29 00:00:00.00"); // a leap year
    EXPECT_EQ(r.row(2), "1988-02-29 00:00:01.00");
}

TEST(Clock, SessionsStartAtTheHarnessMomentByDefault)
{
    session s;
    // ZORVCLOCK is not set here, so the first reading shows the harness's own starting moment.
    screenshot r = run_child(s, printclock);
    EXPECT_EQ(r.row(0), "1988-07-01 09:00:00.00");
}

TEST(Clock, TheHostClockStartsAtZorvclockAndRunsOn)
{
    session s;
    s.env = {{"ZORVCLOCK", "1988-03-03 09:05:00"}};
    screenshot r = run_child(s, [] {
        clk = clockstate{}; // the terminal's clock, not the headless one
        int h, m, sec, c, y, mo, d;
        dos_getdate(&y, &mo, &d);
        dos_gettime(&h, &m, &sec, &c);
        // The seconds go on a row of their own, so the rest can be compared exactly while they may
        // vary.
        fprintf(dos_stdout(), "%04d-%02d-%02d %02d:%02d\n%d", y, mo, d, h, m, sec);
        pc_exit(0);
    });
    EXPECT_EQ(r.row(0), "1988-03-03 09:05");
    // Real time passes between the clock's start and the reading, so up to two seconds are
    // allowed.
    EXPECT_LE(std::stoi(r.row(1)), 2);
}

} // namespace
