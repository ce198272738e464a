// Cells and blocks in the adapter's memory, the colour adapter's retrace
// waits, and single characters through the DOS console.
#include "console/direct.h"

#include <cstring>

#include "console/screen.h"
#include "platform/dos/conio.h"
#include "console/conmode.h"

bool direct()
{
    return conset.scrmode == 1 || conset.scrmode == 2;
}

int screenrows()
{
    if (conset.rows < 1) return 1;
    return conset.rows > maxrows ? maxrows : conset.rows;
}

unsigned screencells()
{
    return static_cast<unsigned>(screenrows()) * ncols;
}

uint16_t *vmem()
{
    uint16_t seg = conset.vseg;
    if (seg == 0) seg = conset.scrmode == 1 ? monoseg : colorseg;
    return vram(seg);
}

// Snow shows only on the colour adapter, and only when the user asked for
// the waits.
static bool snowy()
{
    return conset.snowchk && conset.scrmode == 2;
}

// The end of a display-inactive period: wait while bit 0 is set, then until
// it is set again, so the store falls at the start of a horizontal retrace.
static void waithretrace()
{
    while (inp(cga_status) & 1) {
    }
    while (!(inp(cga_status) & 1)) {
    }
}

// Vertical retrace, then the display off for the duration of a block.
static void blockbegin()
{
    if (!snowy()) return;
    while (!(inp(cga_status) & 8)) {
    }
    outp(cga_mode, scr.offval);
}

static void blockend()
{
    if (snowy()) outp(cga_mode, scr.onval);
}

void storecell(uint16_t *vm, int c, uint8_t attr)
{
    unsigned at = scr.vpos / 2u;
    if (snowy()) waithretrace();
    if (vm && at < vcells) vm[at] = static_cast<uint16_t>((attr << 8) | (c & 0xFF));
    scr.vpos = static_cast<uint16_t>(scr.vpos + 2);
}

void fillcells(unsigned from, unsigned to, uint16_t cell)
{
    if (to > vcells) to = vcells;
    uint16_t *vm = vmem();
    if (!vm || from >= to) return;
    blockbegin();
    for (unsigned i = from; i < to; i++)
        vm[i] = cell;
    blockend();
}

void scrollrows()
{
    uint16_t *vm = vmem();
    if (!vm) return;
    unsigned last = screencells() - ncols;
    blockbegin();
    memmove(vm, vm + ncols, last * sizeof *vm);
    for (unsigned i = last; i < last + ncols; i++)
        vm[i] = scr.blank;
    blockend();
}

FILE *outstream()
{
    return scr.outfp ? scr.outfp : dos_stdout();
}

void dosout(int c)
{
    // Direct console output would read a key for 255; that one character
    // goes through standard output instead.
    if ((c & 0xFF) == 0xFF)
        fputc(0xFF, dos_stdout());
    else
        dos_conout(c & 0xFF);
}
