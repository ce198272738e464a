// The console driver's stand-in: CR, LF with scrolling, BS, BEL, TAB, wrap at
// column 80, and the sequences CUP, cursor moves, ED, EL, SGR and the video
// mode set, written into the colour adapter. The DOS cursor is kept in the
// colour adapter's CRT controller, as the BIOS does.
#include "platform/video/ansi.h"

#include <cstring>

#include "platform/video/vstate.h"

ansistate ansi;

namespace
{

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white)
// to PC colour numbers (black, blue, green, cyan, red, magenta, brown, white).
constexpr uint8_t pccolor[8] = {0, 4, 2, 6, 1, 5, 3, 7};

uint16_t *cells()
{
    return vid.color.cells;
}

int rows()
{
    return video_rows();
}

void fill(int from, int to, uint16_t cell)
{
    uint16_t *c = cells();
    for (int i = from; i < to; i++)
        c[i] = cell;
}

uint16_t blankcell()
{
    return static_cast<uint16_t>(ansi_attr() << 8 | ' ');
}

void scrollup()
{
    uint16_t *c = cells();
    int n = rows();
    memmove(c, c + ncols, sizeof(uint16_t) * size_t(ncols * (n - 1)));
    fill((n - 1) * ncols, n * ncols, blankcell());
}

void linefeed()
{
    if (ansi.row + 1 >= rows()) {
        ansi.row = rows() - 1;
        scrollup();
    } else {
        ansi.row++;
    }
}

void putcell(uint8_t ch)
{
    if (ansi.col >= ncols) {
        if (!ansi.wrap)
            ansi.col = ncols - 1;
        else {
            ansi.col = 0;
            linefeed();
        }
    }
    cells()[ansi.row * ncols + ansi.col] = static_cast<uint16_t>(ansi_attr() << 8 | ch);
    ansi.col++;
    // The BIOS moves to the next line as soon as the last column is written.
    if (ansi.col >= ncols && ansi.wrap) {
        ansi.col = 0;
        linefeed();
    }
}

int param(int i, int def)
{
    return i < ansi.nparams && ansi.params[i] > 0 ? ansi.params[i] : def;
}

int clamp(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

void sgr()
{
    if (ansi.nparams == 0) ansi.nparams = 1; // ESC[m is ESC[0m
    for (int i = 0; i < ansi.nparams; i++) {
        int p = ansi.params[i];
        if (p == 0) {
            ansi.fore = 7;
            ansi.back = 0;
            ansi.bold = ansi.blink = ansi.reverse = false;
        } else if (p == 1) {
            ansi.bold = true;
        } else if (p == 2 || p == 5) {
            ansi.blink = true;
        } else if (p == 3) {
            ansi.bold = ansi.blink = true;
        } else if (p == 7) {
            ansi.reverse = true;
        } else if (p >= 30 && p <= 37) {
            ansi.fore = pccolor[p - 30];
        } else if (p >= 40 && p <= 47) {
            ansi.back = pccolor[p - 40];
        }
    }
}

void erasedisplay()
{
    int here = ansi.row * ncols + ansi.col;
    int mode = ansi.nparams ? ansi.params[0] : 0;
    if (mode == 2) {
        fill(0, rows() * ncols, blankcell());
        ansi.row = ansi.col = 0;
    } else if (mode == 1) {
        fill(0, here + 1, blankcell());
    } else {
        fill(here, rows() * ncols, blankcell());
    }
}

void eraseline()
{
    int start = ansi.row * ncols;
    int mode = ansi.nparams ? ansi.params[0] : 0;
    if (mode == 2)
        fill(start, start + ncols, blankcell());
    else if (mode == 1)
        fill(start, start + ansi.col + 1, blankcell());
    else if (ansi.col < ncols)
        fill(start + ansi.col, start + ncols, blankcell());
}

// ESC[=Nh: a BIOS video mode set clears the screen (attribute 07) and homes.
void setmode(int mode, bool on)
{
    if (mode == 7) {
        ansi.wrap = on;
        return;
    }
    if (!on || mode > 3) return;
    vid.videomode = mode;
    vid.modectl = mode == 2 ? 0x2D : 0x29;
    fill(0, maxrows * ncols, 0x0720);
    ansi.row = ansi.col = 0;
}

void csi(char final)
{
    int last = rows() - 1;
    switch (final) {
    case 'H':
    case 'f':
        ansi.row = clamp(param(0, 1) - 1, 0, last);
        ansi.col = clamp(param(1, 1) - 1, 0, ncols - 1);
        break;
    case 'A':
        ansi.row = clamp(ansi.row - param(0, 1), 0, last);
        break;
    case 'B':
        ansi.row = clamp(ansi.row + param(0, 1), 0, last);
        break;
    case 'C':
        ansi.col = clamp(ansi.col + param(0, 1), 0, ncols - 1);
        break;
    case 'D':
        ansi.col = clamp(ansi.col - param(0, 1), 0, ncols - 1);
        break;
    case 'J':
        erasedisplay();
        break;
    case 'K':
        eraseline();
        break;
    case 'm':
        sgr();
        break;
    case 's':
        ansi.saverow = ansi.row;
        ansi.savecol = ansi.col;
        break;
    case 'u':
        ansi.row = clamp(ansi.saverow, 0, last);
        ansi.col = clamp(ansi.savecol, 0, ncols - 1);
        break;
    case 'h':
    case 'l':
        if (ansi.prefix == '=' || ansi.prefix == '?')
            setmode(ansi.nparams ? ansi.params[0] : 0, final == 'h');
        break;
    default:
        break; // unknown sequences are swallowed, as the driver does
    }
}

void sequence(uint8_t c)
{
    if (ansi.esc == 1) {
        if (c == '[') {
            ansi.esc = 2;
            ansi.prefix = 0;
            ansi.nparams = 0;
            memset(ansi.params, 0, sizeof ansi.params);
        } else {
            ansi.esc = 0;
        }
        return;
    }
    if ((c == '=' || c == '?') && ansi.nparams == 0 && ansi.prefix == 0) {
        ansi.prefix = static_cast<char>(c);
    } else if (c >= '0' && c <= '9') {
        if (ansi.nparams == 0) ansi.nparams = 1;
        int &p = ansi.params[ansi.nparams - 1];
        if (p < 10000) p = p * 10 + (c - '0');
    } else if (c == ';') {
        if (ansi.nparams == 0) ansi.nparams = 1;
        if (ansi.nparams < 8) ansi.nparams++;
    } else if (c >= 0x40 && c <= 0x7E) {
        ansi.esc = 0;
        csi(static_cast<char>(c));
    } else if (c < 0x20 || c > 0x7E) {
        ansi.esc = 0; // a broken sequence ends; the byte is dropped
    }
}

void control(uint8_t c)
{
    switch (c) {
    case '\r':
        ansi.col = 0;
        break;
    case '\n':
        linefeed();
        break;
    case '\b':
        if (ansi.col > 0) ansi.col--;
        break;
    case '\t':
        do
            putcell(' ');
        while (ansi.col % 8 != 0 && ansi.col < ncols);
        break;
    default:
        break;
    }
}

void synccursor()
{
    if (ansi.row >= rows()) ansi.row = rows() - 1;
    video_setcursor(colorseg, ansi.row * ncols + (ansi.col < ncols ? ansi.col : ncols - 1));
}

} // namespace

uint8_t ansi_attr()
{
    uint8_t fg = ansi.fore, bg = ansi.back;
    if (ansi.reverse) {
        uint8_t t = fg;
        fg = bg;
        bg = t;
    }
    uint8_t a = static_cast<uint8_t>(bg << 4 | fg);
    if (ansi.bold) a |= 0x08;
    if (ansi.blink) a |= 0x80;
    return a;
}

void ansi_put(uint8_t c)
{
    // The bell only sounds: the cursor and the adapter shown stay as they
    // are, so a direct-video screen keeps showing when it beeps.
    if (c == 7 && !ansi.esc) {
        ansi.bell = true;
        return;
    }
    video_show(colorseg);
    if (ansi.esc)
        sequence(c);
    else if (c == 27)
        ansi.esc = 1;
    else if (c == '\r' || c == '\n' || c == '\b' || c == '\t')
        control(c);
    else
        putcell(c);
    synccursor();
}

void ansi_write(const char *s, int n)
{
    for (int i = 0; i < n; i++)
        ansi_put(static_cast<uint8_t>(s[i]));
    video_tick();
}

void ansi_reset()
{
    ansi = ansistate{};
}
