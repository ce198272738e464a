// The console device's raw mode: switched only when wanted, and given back as
// it was first found, around the shell and at exit.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "config/config.h"
#include "console/screen.h"
#include "main/menu.h"
#include "platform/dos/conio.h"
#include "platform/sys/pc.h"
#include "tests/harness/session.h"
#include "console/conmode.h"

namespace
{

// The low byte of handle 1's device information after each step, written
// on the screen as hex pairs, then read back by the test.
std::string trace(const std::function<void()> &steps, std::vector<std::string> keys = {})
{
    session s;
    s.keys = std::move(keys);
    screenshot r = run_child(s, [&] {
        coninit();
        steps();
    });
    return r.status == 0 ? r.row(0) : "(no result)";
}

void show()
{
    uint16_t info = 0;
    dos_getdevinfo(1, &info);
    char buf[8];
    snprintf(buf, sizeof buf, "%02X $", info & 0xFF);
    dos_strout(buf);
}

} // namespace

TEST(rawmode, not_wanted_never_touches_the_console)
{
    std::string t = trace([] {
        conset.wantraw = 0;
        show();
        rawmode(1);
        show();
        rawmode(0);
        show();
        rawmode(2);
        show();
    });
    EXPECT_EQ(t, "D3 D3 D3 D3");
}

TEST(rawmode, wanted_switches_and_gives_back_the_first_state)
{
    std::string t = trace([] {
        conset.wantraw = 1;
        rawmode(1);
        show();
        rawmode(0);
        show();
        rawmode(1);
        show();
        rawmode(2);
        show();
    });
    EXPECT_EQ(t, "F3 D3 F3 D3");
}

TEST(rawmode, raw_again_after_the_shell)
{
    // Without COMSPEC and SHELL the shell cannot start; the modes around it
    // are switched all the same.
    std::string t = trace(
        [] {
            conset.wantraw = 1;
            rawmode(1);
            shellcmd();
            curpos(0, 0, 1);
            show();
        },
        {"Enter"});
    EXPECT_EQ(t.substr(0, 3), "F3 ");
}
