// The renderer's clear on terminals that erase in the colours selected (bce)
// and on those that erase to their own default colours: what it leaves out
// after the erase, checked on a terminal model of each kind.
#include "platform/render.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/video.h"
#include "tests/support/shell.h"

namespace
{

// A terminal model: cursor addressing and moves, erase, SGR, UTF-8. Erased
// cells take the attributes selected where the terminal has bce, the plain
// default ones elsewhere.
struct bceterm {
    int rows, cols;
    bool bce;
    std::vector<char32_t> ch;
    std::vector<std::string> sgr;
    int row = 0, col = 0;
    std::string cur = "\x1b[0m";

    bceterm(int r, int c, bool b)
        : rows(r), cols(c), bce(b), ch(size_t(r * c), U'?'), sgr(size_t(r * c), "garbage")
    {
    }

    size_t at(int r, int c) const { return size_t(r * cols + c); }

    void erase(size_t from, size_t to)
    {
        for (size_t i = from; i < to; i++) {
            ch[i] = U' ';
            sgr[i] = bce ? cur : "\x1b[0m";
        }
    }

    void feed(const std::string &s)
    {
        for (size_t i = 0; i < s.size();) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            if (c == 0x1b) {
                i = escape(s, i);
                continue;
            }
            char32_t u = c;
            int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            if (len > 1) {
                u = c & (0x3F >> (len - 1));
                for (int k = 1; k < len; k++)
                    u = u << 6 | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
            }
            i += size_t(len);
            if (row < rows && col < cols) {
                ch[at(row, col)] = u;
                sgr[at(row, col)] = cur;
            }
            if (col < cols - 1) col++;
        }
    }

    size_t escape(const std::string &s, size_t i)
    {
        size_t j = i + 2;
        std::string params;
        while (j < s.size() && !(s[j] >= 0x40 && s[j] <= 0x7E))
            params += s[j++];
        char final = s[j];
        int a = 0, b = 0;
        if (sscanf(params.c_str(), "%d;%d", &a, &b) < 1) a = 0;
        if (final == 'H') {
            row = (a ? a : 1) - 1;
            col = (b ? b : 1) - 1;
        } else if (final == 'C') {
            col = std::min(cols - 1, col + (a ? a : 1));
        } else if (final == 'J' && a == 2) {
            erase(0, ch.size());
        } else if (final == 'K') {
            erase(at(row, col), at(row, cols - 1) + 1);
        } else if (final == 'm') {
            cur = s.substr(i, j + 1 - i);
        }
        return j + 1;
    }
};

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

void expectshown(const bceterm &t, const std::vector<uint16_t> &cells, bool mono)
{
    for (int r = 0; r < 25; r++)
        for (int c = 0; c < ncols; c++) {
            uint16_t cell = cells[size_t(r * ncols + c)];
            uint8_t ch = static_cast<uint8_t>(cell & 0xFF), attr = static_cast<uint8_t>(cell >> 8);
            char32_t want = ch == 0 || render_invisible(attr, mono) ? U' ' : cp437_to_unicode(ch);
            ASSERT_EQ(t.ch[t.at(r, c)], want) << r << "," << c;
            ASSERT_EQ(t.sgr[t.at(r, c)], render_sgr(attr, mono)) << r << "," << c;
        }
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
        bceterm t(25, 80, r.bce);
        t.feed(out);
        expectshown(t, cells, c.mono);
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
        expectshown(t, cells, c.mono);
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
            bceterm t(25, 80, bce);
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
                expectshown(t, cells, mono);
            }
        }
}
