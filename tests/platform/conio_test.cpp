// DOS console calls: which calls notice a Ctrl-C at the head of the input,
// extended keys and hot keys, string output, the standard output stream's
// line ends, and handle 1's device word.
#include "platform/conio.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/ansi.h"
#include "platform/constate.h"
#include "platform/keydecode.h"
#include "platform/keyq.h"
#include "platform/pc.h"
#include "platform/vstate.h"

namespace
{

int breaks = 0;
void countbreak()
{
    breaks++;
}
int hotkeys = 0;
void counthot()
{
    hotkeys++;
}

struct coniofixture : ::testing::Test {
    void SetUp() override
    {
        video_reset();
        ansi_reset();
        kq_clear();
        kq_setsource(keysource{});
        con.pendingscan = -1;
        con.lastpoll = 0;
        con.devinfo = 0x80D3;
        breaks = hotkeys = 0;
        dos_setbreak(countbreak);
        pc_sethotkey(counthot);
    }
    void TearDown() override
    {
        dos_setbreak(nullptr);
        pc_sethotkey(nullptr);
        kq_clear();
    }
    static std::string row(int r)
    {
        std::string s;
        for (int c = 0; c < ncols; c++)
            s += static_cast<char>(video_cells(colorseg)[r * ncols + c] & 0xFF);
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
};

struct callcase {
    const char *name;
    std::function<void()> call;
    bool notices; // takes the Ctrl-C away and runs the handler
};

TEST_F(coniofixture, EveryCallButDirectIoNoticesCtrlCAtTheHead)
{
    int h, m, s, c;
    uint16_t info;
    const callcase cases[] = {
        {"09h string output", [] { dos_strout("x$"); }, true},
        {"0Bh status", [] { dos_kbhit(); }, true},
        {"2Ch time", [&] { dos_gettime(&h, &m, &s, &c); }, true},
        {"2Ah date", [&] { dos_getdate(&h, &m, &s); }, true},
        {"44h device information", [&] { dos_getdevinfo(1, &info); }, true},
        {"standard output", [] { fputs("x", dos_stdout()); }, true},
        {"the check itself", [] { dos_breakcheck(); }, true},
        {"06h direct output", [] { dos_conout('x'); }, false},
    };
    for (const callcase &k : cases) {
        SetUp();
        kq_push(3);
        kq_push('z');
        k.call();
        EXPECT_EQ(breaks, k.notices ? 1 : 0) << k.name;
        EXPECT_EQ(kq_peek(), k.notices ? 'z' : 3) << k.name;
    }
}

TEST_F(coniofixture, DirectInputReturnsCtrlCAsAKey)
{
    kq_push(3);
    EXPECT_EQ(dos_conin(), 3);
    EXPECT_EQ(breaks, 0);
}

TEST_F(coniofixture, CtrlCBehindOtherKeysWaitsItsTurn)
{
    kq_push('a');
    kq_push(3);
    EXPECT_EQ(dos_kbhit(), 1);
    EXPECT_EQ(breaks, 0);
    EXPECT_EQ(dos_conin(), 'a');
    EXPECT_EQ(dos_kbhit(), 0); // the Ctrl-C was noticed and taken away
    EXPECT_EQ(breaks, 1);
}

TEST_F(coniofixture, FlushDiscardsTheTypeAhead)
{
    kq_push('a');
    kq_push('b');
    dos_kbflush();
    EXPECT_EQ(dos_kbhit(), 0);
}

TEST_F(coniofixture, ExtendedKeysComeAsZeroThenScanCode)
{
    kq_push(0x3D00);
    kq_push('k');
    EXPECT_EQ(dos_conin(), 0);
    EXPECT_EQ(dos_kbhit(), 1); // the scan code still waits
    EXPECT_EQ(dos_conin(), 0x3D);
    EXPECT_EQ(dos_conin(), 'k');
}

TEST_F(coniofixture, HotKeysRunTheHookAndNeverReachTheProgram)
{
    kq_push(key_f12);
    kq_push('a');
    kq_push(key_ctrlf4);
    kq_push('b');
    EXPECT_EQ(dos_conin(), 'a');
    EXPECT_EQ(hotkeys, 1);
    EXPECT_EQ(dos_kbhit(), 1); // takes the Ctrl-F4, then sees b
    EXPECT_EQ(hotkeys, 2);
    EXPECT_EQ(dos_conin(), 'b');
    kq_push(key_f12);
    EXPECT_EQ(dos_kbhit(), 0);
    EXPECT_EQ(hotkeys, 3);
}

TEST_F(coniofixture, StringOutputStopsAtTheDollar)
{
    dos_strout("paid $5");
    EXPECT_EQ(row(0), "paid");
    dos_strout("$");
    EXPECT_EQ(ansi.col, 5);
}

TEST_F(coniofixture, DirectOutputCannotWriteCode255)
{
    dos_conout(0xFF);
    dos_conout('a');
    EXPECT_EQ(row(0), "a");
}

TEST_F(coniofixture, StandardOutputWritesLineFeedsAsCrLfUnbuffered)
{
    FILE *out = dos_stdout();
    ASSERT_NE(out, nullptr);
    fputs("     abc\ndef", out); // no flush: the stream is unbuffered
    EXPECT_EQ(row(0), "     abc");
    EXPECT_EQ(row(1), "def");
    // Direct output passes a line feed unchanged: the column stays.
    dos_conout('\n');
    dos_conout('g');
    EXPECT_EQ(row(2), "   g");
    fprintf(out, "%c[1;1HX", 27);
    EXPECT_EQ(row(0), "X    abc");
}

struct devcase {
    int handle;
    uint16_t set;
    int seterr;
    uint16_t after;
};

TEST_F(coniofixture, DeviceInformationIsKeptPerConsole)
{
    uint16_t info = 0;
    ASSERT_EQ(dos_getdevinfo(1, &info), 0);
    EXPECT_EQ(info, 0x80D3);
    const devcase cases[] = {
        {1, 0x00F3, 0, 0x80F3}, // raw bit set
        {1, 0x00D3, 0, 0x80D3}, // and cleared
        {1, 0x0053, 0, 0x80D3}, // the device bit stays
        {1, 0x01D3, 1, 0x80D3}, // DH must be 0
        {5, 0x00F3, 6, 0x80D3}, // not a console handle
    };
    for (const devcase &c : cases) {
        EXPECT_EQ(dos_setdevinfo(c.handle, c.set), c.seterr) << std::hex << c.set;
        ASSERT_EQ(dos_getdevinfo(1, &info), 0);
        EXPECT_EQ(info, c.after) << std::hex << c.set;
    }
    EXPECT_EQ(dos_getdevinfo(7, &info), 6);
    EXPECT_EQ(dos_version(), 500);
}

} // namespace
