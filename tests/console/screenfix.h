// Test helpers for the print routines: a fresh console in one of the three
// screen modes, the screen read back from the adapter's memory, and a memory
// stream standing in for outfp.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/config.h"
#include "console/screen.h"
#include "platform/video/ansi.h"
#include "platform/term/headless.h"
#include "platform/video/video.h"
#include "console/conmode.h"
#include "console/sysinfo.h"
#include "console/onbreak.h"
#include "tests/support/reset.h"

namespace screenfix
{

inline const char *modename(int mode)
{
    return mode == 0 ? "DOS calls" : mode == 1 ? "monochrome direct" : "colour direct";
}

// Every piece of console state back to a freshly started program
// (support::resetconsole; the catalogue and msgbuf stay), then the screen
// mode chosen as the configuration would: adapter segment, colours.
inline void fresh(int mode, int rows = 25)
{
    support::resetconsole();
    conset.scrmode = mode;
    conset.vseg = mode == 1 ? monoseg : mode == 2 ? colorseg : 0;
    conset.rows = rows;
    video_setrows(rows);
    coninit();
    setcolors(0);
}

// The adapter the current mode writes to (DOS output lands on the colour one).
inline uint16_t seg()
{
    return conset.scrmode == 1 ? monoseg : colorseg;
}

inline uint16_t cell(int row, int col)
{
    return hl_cells(seg())[row * ncols + col];
}
inline uint8_t attr(int row, int col)
{
    return static_cast<uint8_t>(cell(row, col) >> 8);
}
inline char ch(int row, int col)
{
    return static_cast<char>(cell(row, col) & 0xFF);
}

// The 80 characters of a row.
inline std::string row(int r)
{
    std::string s;
    for (int c = 0; c < ncols; c++)
        s += ch(r, c);
    return s;
}

// Where the next character goes: vpos in the direct modes, the DOS cursor else.
inline int currow()
{
    return conset.scrmode == 0 ? ansi.row : scr.vpos / 160;
}
inline int curcol()
{
    return conset.scrmode == 0 ? ansi.col : scr.vpos % 160 / 2;
}

// A memory stream put in place of outfp for the life of the object.
struct memout {
    char *buf = nullptr;
    size_t len = 0;
    FILE *fp = nullptr;
    FILE *saved = nullptr;
    memout()
    {
        fp = open_memstream(&buf, &len);
        saved = scr.outfp;
        scr.outfp = fp;
    }
    ~memout()
    {
        scr.outfp = saved;
        fclose(fp);
        free(buf);
    }
    memout(const memout &) = delete;
    memout &operator=(const memout &) = delete;
    std::string str()
    {
        fflush(fp);
        return std::string(buf, len);
    }
};

} // namespace screenfix
