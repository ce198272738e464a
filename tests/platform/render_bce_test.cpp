// The renderer's clear on terminals that erase in the colours selected (bce)
// and on those that erase to their own default colours: what it leaves out
// after the erase, checked on a terminal model of each kind.
#include "platform/term/render.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/sys/cp437.h"
#include "platform/video/video.h"
#include "tests/platform/vtermfix.h"
#include "tests/support/shell.h"

namespace
{

std::vector<uint16_t> menu()
{
    std::vector<uint16_t> cells(maxrows * ncols, 0x0720);
    auto put = [&](int row, int col, const std::string &t, uint8_t attr) {
        for (size_t i = 0; i < t.size(); i++)
            cells[size_t(row * ncols + col) + i] =
                static_cast<uint16_t>(attr << 8 | static_cast<uint8_t>(t[i]));
    };
    put(0, 0, std::string(80, ' '), 0x70);
    put(0, 2, "ZORVELIN   Disks: 12   Files: 1423", 0x70);
    put(2, 4, "\xC9" + std::string(70, '\xCD') + "\xBB", 0x1E);
    put(3, 4, "\xBA A - Add disks", 0x1E);
    put(3, 30, "   ", 0x40); // blanks in a colour of their own
    put(3, 75, "\xBA", 0x1E);
    put(24, 0, "Command: ", 0x07);
    return cells;
}

rscreen view(const std::vector<uint16_t> &cells, bool mono, int cursor)
{
    rscreen s;
    s.cells = cells.data();
    s.rows = 25;
    s.mono = mono;
    s.cursor = cursor;
    return s;
}

// What terminfo says, asked through its own tool.
bool infocmpbce(const std::string &term)
{
    return support::output("infocmp -1 " + support::q(term) + " 2>/dev/null").find("\tbce,") !=
           std::string::npos;
}

} // namespace

TEST(RenderBce, TerminfoSaysWhichTerminalsEraseInTheColoursSet)
{
    int with = 0, without = 0;
    for (const char *term : {"xterm", "xterm-mono", "screen", "screen-bce", "linux", "vt100"}) {
        bool want = infocmpbce(term);
        EXPECT_EQ(render_termbce(term), want) << term;
        (want ? with : without)++;
    }
    EXPECT_GT(with, 0);
    EXPECT_GT(without, 0);
    EXPECT_FALSE(render_termbce("no-such-terminal-type"));
    EXPECT_FALSE(render_termbce(""));
    EXPECT_FALSE(render_termbce(nullptr));
}

TEST(RenderBce, AFullDrawShowsTheScreenOnEitherKindAndLeavesOutErasedBlanksOnlyWithBce)
{
    const struct {
        const char *term;
        bool mono;
    } cases[] = {
        {"xterm", false}, {"xterm-mono", false}, {"screen", false},
        {"xterm", true},  {"xterm-mono", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.term) + (c.mono ? " mono" : " colour"));
        std::vector<uint16_t> cells = menu();
        renderer r;
        r.termrows = 25;
        r.bce = render_termbce(c.term);
        ASSERT_EQ(r.bce, infocmpbce(c.term));
        std::string out;
        render(r, view(cells, c.mono, 24 * ncols + 9), out);
        vterm t(25, 80, r.bce, U'?', "garbage");
        t.feed(out);
        expectshown(t, cells.data(), 25, c.mono);
        // Repainting every blank takes 2,000 bytes at least; with bce the
        // blanks in the erase's colours are not sent.
        if (r.bce)
            EXPECT_LT(out.size(), 700u);
        else
            EXPECT_GT(out.size(), 2000u);
        // A key echoed at the prompt is its one byte.
        cells[24 * ncols + 9] = 0x0741;
        out.clear();
        render(r, view(cells, c.mono, 24 * ncols + 10), out);
        EXPECT_EQ(out, "A");
        t.feed(out);
        expectshown(t, cells.data(), 25, c.mono);
    }
}

TEST(RenderBce, ChangesAfterFullDrawsKeepTheScreenRightOnEitherKind)
{
    std::mt19937 rng(1988);
    for (bool bce : {false, true})
        for (bool mono : {false, true}) {
            SCOPED_TRACE(std::string(bce ? "bce" : "no bce") + (mono ? " mono" : " colour"));
            std::vector<uint16_t> cells = menu();
            renderer r;
            r.termrows = 25;
            r.bce = bce;
            vterm t(25, 80, bce, U'?', "garbage");
            for (int round = 0; round < 60; round++) {
                int n = static_cast<int>(rng() % 120);
                for (int i = 0; i < n; i++) {
                    uint16_t v = static_cast<uint16_t>(rng() & 0xFFFF);
                    if (rng() % 2) v = static_cast<uint16_t>((v & 0xFF00) | ' '); // blanks
                    cells[rng() % (25 * ncols)] = v;
                }
                if (round % 7 == 0) r.full = true; // as after a resize
                std::string out;
                render(r, view(cells, mono, static_cast<int>(rng() % 2000)), out);
                t.feed(out);
                expectshown(t, cells.data(), 25, mono);
            }
        }
}
