// Line ends and the cursor: newline, cret, curpos and the hardware cursor.
#include <cstdio>

#include "console/direct.h"
#include "console/screen.h"
#include "platform/dos/conio.h"
#include "console/conmode.h"

// Moves the output position: in direct mode by changing scr.vpos, a byte offset into video memory
// at two bytes a cell, otherwise by sending control characters or escape sequences. With 80
// columns, column 5 of row 2 is 330. The visible cursor stays behind until synccur is called.
constexpr unsigned rowbytes = 2 * ncols;

void newline(int toscreen)
{
    if (!toscreen) {
        fputc('\n', outstream());
    } else if (direct()) {
        // The division drops the column: 330 becomes row 3, offset 480.
        scr.vpos = static_cast<uint16_t>((scr.vpos / rowbytes + 1) * rowbytes);
        scrollchk(0);
    } else {
        fputc('\n', dos_stdout());
    }
}

void cret()
{
    if (direct())
        scr.vpos = static_cast<uint16_t>(scr.vpos / rowbytes * rowbytes);
    else
        fputc('\r', dos_stdout());
}

void curpos(int col, int row, int toscreen)
{
    if (!toscreen) return;
    if (direct())
        scr.vpos = static_cast<uint16_t>(unsigned(row) * rowbytes + unsigned(col) * 2);
    else
        fprintf(dos_stdout(), "\x1b[%u;%uH", static_cast<unsigned>(row + 1),
                static_cast<unsigned>(col + 1));
}

void synccur(int flag)
{
    if (!flag || !direct()) return;
    uint16_t crtc = conset.scrmode == 1 ? mda_crtc : cga_crtc;
    unsigned cell = scr.vpos / 2u;
    // Registers 14 and 15 take the cursor's cell number, high byte first; the index port selects,
    // the next port receives.
    outp(crtc, 14);
    outp(static_cast<uint16_t>(crtc + 1), static_cast<uint8_t>(cell >> 8));
    outp(crtc, 15);
    outp(static_cast<uint16_t>(crtc + 1), static_cast<uint8_t>(cell & 0xFF));
}
