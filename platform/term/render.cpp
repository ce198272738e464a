// The terminal renderer: a diff of the visible adapter against what was last
// drawn, code page 437 to UTF-8, PC attributes to 16-colour SGR, the hardware
// cursor, and a notice when the window is too small for the screen.
#include "platform/term/render.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include <term.h>

#include "platform/sys/cp437.h"
#include "platform/video/video.h"

namespace
{

// PC colour numbers (black, blue, green, cyan, red, magenta, brown, white)
// to the terminal's ANSI colour order.
constexpr int ansicolor[8] = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr uint32_t known = 1u << 16;

void utf8(char32_t u, std::string &out)
{
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | u >> 6);
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | u >> 12);
        out += static_cast<char>(0x80 | (u >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// The bytes of a cell's character.
size_t glyphbytes(uint16_t cell, bool mono)
{
    uint8_t ch = static_cast<uint8_t>(cell & 0xFF);
    if (ch == 0 || render_invisible(static_cast<uint8_t>(cell >> 8), mono)) return 1;
    char32_t u = cp437_to_unicode(ch);
    return u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
}

// Does the cell show as a blank in the attributes sgr selects?
bool blankin(uint16_t cell, bool mono, const std::string &sgr)
{
    uint8_t ch = static_cast<uint8_t>(cell & 0xFF), attr = static_cast<uint8_t>(cell >> 8);
    return (ch == 0 || ch == ' ' || render_invisible(attr, mono)) && render_sgr(attr, mono) == sgr;
}

void moveto(renderer &r, int row, int col, std::string &out)
{
    if (r.row == row && r.col == col) return;
    char buf[32]; // room for two ints of any size
    if (r.row == row && r.col >= 0 && col > r.col)
        snprintf(buf, sizeof buf, col - r.col == 1 ? "\x1b[C" : "\x1b[%dC", col - r.col);
    else if (col == 0)
        snprintf(buf, sizeof buf, "\x1b[%dH", row + 1);
    else
        snprintf(buf, sizeof buf, "\x1b[%d;%dH", row + 1, col + 1);
    out += buf;
    r.row = row;
    r.col = col;
}

void selectsgr(renderer &r, const std::string &sgr, std::string &out)
{
    if (r.sgr == sgr) return;
    out += sgr;
    r.sgr = sgr;
}

void putglyph(renderer &r, uint16_t cell, bool mono, std::string &out)
{
    uint8_t ch = static_cast<uint8_t>(cell & 0xFF);
    uint8_t attr = static_cast<uint8_t>(cell >> 8);
    selectsgr(r, render_sgr(attr, mono), out);
    if (render_invisible(attr, mono) || ch == 0)
        out += ' ';
    else
        utf8(cp437_to_unicode(ch), out);
    r.col++;
    if (r.col >= r.termcols) r.col = -1; // the terminal may or may not wrap: place it again
}

// Bytes of sending the cells [from, to) of a row again from the attributes
// now selected, against the bytes of moving over them.
bool cheapertosend(const renderer &r, const rscreen &s, int row, int from, int to)
{
    size_t send = 0, move = to - from == 1 ? 3 : to - from < 10 ? 4 : 5;
    const std::string *cur = &r.sgr;
    for (int k = from; k < to && send <= move; k++) {
        uint16_t cell = s.cells[row * ncols + k];
        const std::string &sgr = render_sgr(static_cast<uint8_t>(cell >> 8), s.mono);
        if (sgr != *cur) {
            send += sgr.size();
            cur = &sgr;
        }
        send += glyphbytes(cell, s.mono);
    }
    return send <= move;
}

// The attribute most blank cells of the screen have.
uint8_t backattr(const rscreen &s, int rows, int cols)
{
    int count[256] = {};
    for (int row = 0; row < rows; row++)
        for (int col = 0; col < cols; col++) {
            uint16_t cell = s.cells[row * ncols + col];
            uint8_t ch = static_cast<uint8_t>(cell & 0xFF);
            if (ch == 0 || ch == ' ') count[cell >> 8]++;
        }
    int best = 0x07;
    for (int a = 0; a < 256; a++)
        if (count[a] > count[best]) best = a;
    return static_cast<uint8_t>(best);
}

// Clears the terminal. Where it erases in the colours selected, the erase is
// made in the colours of most blanks of the screen, and those blanks count as
// drawn; elsewhere every cell is drawn again.
void clearall(renderer &r, const rscreen &s, int rows, int cols, std::string &out)
{
    // Monochrome blanks are erased only as plain blanks: reverse and
    // underline are not what every terminal's erase gives.
    std::string sgr = "\x1b[0m";
    if (r.bce && !s.mono) sgr = render_sgr(backattr(s, rows, cols), false);
    out += sgr + "\x1b[H\x1b[2J";
    r.drawn.assign(maxrows * ncols, 0);
    r.sgr = sgr;
    if (!r.bce) return;
    for (int row = 0; row < rows; row++)
        for (int col = 0; col < cols; col++) {
            size_t i = size_t(row * ncols + col);
            if (blankin(s.cells[i], s.mono, sgr)) r.drawn[i] = s.cells[i] | known;
        }
}

void drawnotice(renderer &r, int rows, std::string &out)
{
    std::string text = render_notice(rows);
    if (static_cast<int>(text.size()) > r.termcols)
        text.resize(size_t(r.termcols > 0 ? r.termcols : 0));
    moveto(r, r.termrows - 1, 0, out);
    selectsgr(r, "\x1b[0;7m", out);
    out += text;
    selectsgr(r, "\x1b[0m", out);
    // Erasing from the last column would take the notice's last character.
    if (static_cast<int>(text.size()) < r.termcols) out += "\x1b[K";
    r.col = -1;
}

void placecursor(renderer &r, const rscreen &s, int rows, int cols, std::string &out)
{
    int row = s.cursor >= 0 ? s.cursor / ncols : -1;
    int col = s.cursor >= 0 ? s.cursor % ncols : -1;
    bool show = row >= 0 && row < rows && col < cols;
    if (show) moveto(r, row, col, out);
    if (r.cursorshown != show) {
        out += show ? "\x1b[?25h" : "\x1b[?25l";
        r.cursorshown = show;
    }
}

} // namespace

bool render_termbce(const char *termname)
{
    if (termname == nullptr || *termname == 0) return false;
    // setupterm replaces libtinfo's current terminal: hand back whatever
    // another part of the program set up.
    int fd = open("/dev/null", O_RDWR | O_CLOEXEC);
    TERMINAL *before = cur_term;
    int err = 0;
    int rc = setupterm(termname, fd >= 0 ? fd : -1, &err);
    TERMINAL *mine = cur_term;
    bool bce = rc == 0 && err == 1 && mine != before && tigetflag("bce") > 0;
    if (mine != before) {
        set_curterm(before);
        if (mine != nullptr) del_curterm(mine);
    }
    if (fd >= 0) close(fd);
    return bce;
}

bool render_invisible(uint8_t attr, bool mono)
{
    return mono && (attr & 0x77) == 0;
}

namespace
{

std::string makesgr(uint8_t attr, bool mono)
{
    char buf[32];
    const char *blink = attr & 0x80 ? ";5" : "";
    if (!mono) {
        int fg = (attr & 0x08 ? 90 : 30) + ansicolor[attr & 7];
        int bg = 40 + ansicolor[attr >> 4 & 7];
        snprintf(buf, sizeof buf, "\x1b[0;%d;%d%sm", fg, bg, blink);
        return buf;
    }
    int fg = attr & 7, bg = attr >> 4 & 7;
    const char *bright = attr & 0x08 ? ";1" : "";
    if (fg == 0 && bg == 0) return "\x1b[0m";
    if (bg == 7 && fg == 0)
        snprintf(buf, sizeof buf, "\x1b[0;7%s%sm", bright, blink);
    else if (fg == 1 && bg == 0)
        snprintf(buf, sizeof buf, "\x1b[0;4%s%sm", bright, blink);
    else
        snprintf(buf, sizeof buf, "\x1b[0%s%sm", bright, blink);
    return buf;
}

// Every attribute's sequence, colour then monochrome.
struct sgrtable {
    std::string seq[2][256];
    sgrtable()
    {
        for (int m = 0; m < 2; m++)
            for (int a = 0; a < 256; a++)
                seq[m][a] = makesgr(static_cast<uint8_t>(a), m == 1);
    }
};

} // namespace

const std::string &render_sgr(uint8_t attr, bool mono)
{
    static const sgrtable table;
    return table.seq[mono ? 1 : 0][attr];
}

std::string render_notice(int rows)
{
    return " Please make the window at least 80 x " + std::to_string(rows) +
           " characters to see the whole screen ";
}

void render(renderer &r, const rscreen &s, std::string &out)
{
    bool small = r.termcols < ncols || r.termrows < s.rows;
    int rows = s.rows < r.termrows ? s.rows : r.termrows;
    if (small && rows == r.termrows) rows = r.termrows - 1; // the last line holds the notice
    if (rows < 0) rows = 0;
    int cols = r.termcols < ncols ? r.termcols : ncols;
    if (r.full || r.drawnmono != s.mono || r.drawnrows != s.rows ||
        r.drawn.size() != static_cast<size_t>(maxrows * ncols)) {
        clearall(r, s, rows, cols, out);
        r.row = r.col = 0;
        r.notice = 0;
        r.cursorshown = -1;
        r.drawnmono = s.mono;
        r.drawnrows = s.rows;
        r.full = false;
    }
    for (int row = 0; row < rows; row++) {
        for (int col = 0; col < cols; col++) {
            size_t i = size_t(row * ncols + col);
            uint32_t want = s.cells[i] | known;
            if (r.drawn[i] == want) continue;
            // A short run of unchanged cells may be cheaper to send again
            // than to move over.
            if (r.row == row && r.col >= 0 && col > r.col && cheapertosend(r, s, row, r.col, col))
                for (int k = r.col; k < col; k++)
                    putglyph(r, s.cells[row * ncols + k], s.mono, out);
            moveto(r, row, col, out);
            putglyph(r, s.cells[i], s.mono, out);
            r.drawn[i] = want;
        }
    }
    // Rows the notice or an earlier, taller screen left behind are redrawn
    // once they belong to the screen again.
    for (size_t i = size_t(rows * ncols); i < r.drawn.size(); i++)
        r.drawn[i] = 0;
    if (small && r.notice != s.rows && r.termrows > 0) {
        drawnotice(r, s.rows, out);
        r.notice = s.rows;
    } else if (!small && r.notice) {
        r.notice = 0;
        r.full = true; // the notice line goes: paint everything once more
        render(r, s, out);
        return;
    }
    placecursor(r, s, rows, cols, out);
}
