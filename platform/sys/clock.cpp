// DOS date and time: the host's local time, shifted so that it starts at
// ZORVCLOCK when that is set; on the headless console each time reading moves
// the clock on by one second so start-up never waits.
#include "platform/sys/clock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/dos/conio.h"

clockstate clk;

namespace
{

int64_t hostnow(int *hund)
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    if (hund) *hund = static_cast<int>(ts.tv_nsec / 10000000);
    return ts.tv_sec;
}

void clockinit()
{
    if (clk.ready) return;
    clk.ready = true;
    int64_t t = 0;
    const char *v = getenv("ZORVCLOCK");
    if (v && clock_parse(v, &t)) clk.offset = t - hostnow(nullptr);
}

// A program that reads the time over and over (start-up waits for the next
// second that way) is made to sleep a little between readings instead of
// spinning on the processor: 10 ms, or less when the next second begins
// sooner, so that a wait for it ends when it begins.
void pace()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    int64_t ns = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    if (ns - clk.lastread < 5000000) {
        timespec wall{};
        clock_gettime(CLOCK_REALTIME, &wall);
        long tonext = 1000000000L - wall.tv_nsec + 20000;
        timespec nap{0, tonext < 10000000L ? tonext : 10000000L};
        nanosleep(&nap, nullptr);
    }
    clock_gettime(CLOCK_MONOTONIC, &now);
    clk.lastread = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The moment a reading sees, and its hundredths.
int64_t readclock(int *hund, bool advance)
{
    clockinit();
    if (clk.headless) {
        *hund = 0;
        // Each time reading is one second after the one before; the date
        // is that of the last time reading.
        if (advance && clk.read) clk.fixed++;
        clk.read = clk.read || advance;
        return clk.fixed;
    }
    if (advance) pace();
    return hostnow(hund) + clk.offset;
}

tm localof(int64_t t)
{
    time_t tt = static_cast<time_t>(t);
    tm out{};
    localtime_r(&tt, &out);
    return out;
}

} // namespace

bool clock_parse(const char *s, int64_t *t)
{
    int y, mo, d, h, mi, sec, n = 0;
    if (sscanf(s, "%4d-%2d-%2d %2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &sec, &n) != 6 || s[n])
        return false;
    if (y < 1980 || y > 2107 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 ||
        sec > 59 || h < 0 || mi < 0 || sec < 0)
        return false;
    tm want{};
    want.tm_year = y - 1900;
    want.tm_mon = mo - 1;
    want.tm_mday = d;
    want.tm_hour = h;
    want.tm_min = mi;
    want.tm_sec = sec;
    want.tm_isdst = -1;
    time_t r = mktime(&want);
    if (r == static_cast<time_t>(-1) || want.tm_mday != d) return false; // 31 April and the like
    *t = r;
    return true;
}

void clock_setheadless()
{
    clockinit();
    clk.headless = true;
    clk.read = false;
    clk.fixed = hostnow(nullptr) + clk.offset;
}

void dos_gettime(int *hour, int *min, int *sec, int *hund)
{
    dos_breakcheck();
    int h = 0;
    tm t = localof(readclock(&h, true));
    *hour = t.tm_hour;
    *min = t.tm_min;
    *sec = t.tm_sec;
    *hund = h;
}

void dos_getdate(int *year, int *month, int *day)
{
    dos_breakcheck();
    int h = 0;
    tm t = localof(readclock(&h, false));
    *year = t.tm_year + 1900;
    *month = t.tm_mon + 1;
    *day = t.tm_mday;
}

void dosstamp(int64_t host, uint16_t *date, uint16_t *time)
{
    struct tm tm;
    time_t t = static_cast<time_t>(host);
    if (!localtime_r(&t, &tm) || tm.tm_year < 80) {
        *date = (1 << 5) | 1;
        *time = 0;
        return;
    }
    if (tm.tm_year > 207) {
        *date = uint16_t((127 << 9) | (12 << 5) | 31);
        *time = uint16_t((23 << 11) | (59 << 5) | 29);
        return;
    }
    *date = uint16_t(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
    *time = uint16_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}
