// Print-routine figures: menu lines written per second through DOS calls and
// with direct video writes, with and without the colour adapter's snow waits,
// and full-screen clears per second.
#include <chrono>
#include <cstdio>

#include "config/config.h"
#include "console/screen.h"
#include "console/conmode.h"

namespace
{

using clk = std::chrono::steady_clock;

void usemode(int mode, int snowchk)
{
    conset.scrmode = mode;
    conset.vseg = mode == 1 ? 0xB000 : 0xB800;
    conset.snowchk = snowchk;
    setcolors(0);
    cls(1);
}

// Seconds taken by n calls of fn.
template <typename F> double timed(int n, F fn)
{
    auto t0 = clk::now();
    for (int i = 0; i < n; i++)
        fn(i);
    return std::chrono::duration<double>(clk::now() - t0).count();
}

} // namespace

int main()
{
    coninit();
    const char *line = "         B - list files not \fB\tacked up         P - \fP\trint (and sort)";
    struct {
        const char *name;
        int mode, snowchk;
    } setups[] = {
        {"DOS calls (ANSI)", 0, 0},
        {"monochrome direct", 1, 0},
        {"colour direct", 2, 0},
        {"colour direct, snow waits", 2, 1},
    };
    const int n = 20000;
    for (auto &s : setups) {
        usemode(s.mode, s.snowchk);
        double t = timed(n, [&](int i) {
            curpos(0, i % 24, 1);
            putmsg(line, 1);
        });
        double c = timed(n / 10, [](int) { cls(1); });
        printf("%-28s %9.0f lines/s %9.0f clears/s\n", s.name, n / t, n / 10 / c);
    }
    usemode(0, 0);
    return 0;
}
