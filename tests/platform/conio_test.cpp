// DOS console calls: which calls notice a Ctrl-C at the head of the input,
// extended keys and hot keys, string output, the standard output stream's
// line ends, and handle 1's device word.
#include "platform/dos/conio.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/video/ansi.h"
#include "platform/dos/constate.h"
#include "platform/term/keydecode.h"
#include "platform/term/keyq.h"
#include "platform/sys/pc.h"
#include "platform/video/vstate.h"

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

// A key source for the break checks: counts its polls, puts a Ctrl-C in at
// the poll numbered ctrlcat, and lets the next clock reading poll again.
int polls = 0, ctrlcat = 0;
void scriptedpoll()
{
    if (++polls == ctrlcat) kq_push(3);
    con.lastpoll = INT64_MIN / 2;
}

// What a run of checks leaves behind.
struct checkrun {
    int made, polls, breaks, calls, head;
    bool operator==(const checkrun &) const = default;
};

TEST_F(coniofixture, BatchedBreakChecksDoWhatTheSingleChecksDo)
{
    auto run = [this](int calls0, int n, int at, bool queued, bool batched) {
        SetUp();
        kq_setsource(keysource{scriptedpoll});
        polls = 0;
        ctrlcat = at;
        brkpace.calls = calls0;
        if (queued) {
            kq_push(3);
            kq_push('z');
        }
        int made = 0;
        if (batched) {
            made = dos_breakchecks(n);
        } else {
            // One at a time, stopping after the one that ran the handler.
            while (made < n) {
                made++;
                dos_breakcheck();
                if (breaks) break;
            }
        }
        return checkrun{made, polls, breaks, brkpace.calls, kq_peek()};
    };
    for (int calls0 : {0, 1, 62, 63})
        for (int n : {1, 2, 63, 64, 65, 130, 200})
            for (int at : {0, 1, 2})
                for (bool queued : {false, true}) {
                    SCOPED_TRACE(::testing::Message()
                                 << calls0 << " " << n << " " << at << " " << queued);
                    checkrun one = run(calls0, n, at, queued, false);
                    checkrun batch = run(calls0, n, at, queued, true);
                    EXPECT_EQ(batch, one);
                    EXPECT_GE(batch.made, 1);
                }
    // A Ctrl-C that comes with the second poll of a long run ends it there.
    checkrun r = run(0, 1000, 2, false, true);
    EXPECT_EQ(r.made, 2 * breakcalls);
    EXPECT_EQ(r.breaks, 1);
    EXPECT_EQ(r.polls, 2);
    EXPECT_EQ(r.head, -1);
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
