// The adapters' state as the rest of the emulated PC sees it: cells, CRT
// controller registers, mode and colour registers, and which adapter shows.
#pragma once
#include <cstdint>

#include "platform/video/video.h"

struct adapter {
    uint16_t cells[maxrows * ncols]; // character low byte, attribute high byte
    uint8_t crtindex = 0;            // register selected at the index port
    uint8_t crt[18] = {};            // 10/11 cursor shape, 14/15 cursor cell address
};

struct videostate {
    adapter mono;
    adapter color;
    uint16_t visible = colorseg; // the adapter the program used last
    int rows = 25;               // screen rows in every mode
    uint8_t modectl = 0x29;      // 0x3D8: 80x25 text, display enabled
    uint8_t colsel = 0;          // 0x3D9: border colour
    uint8_t status = 0;          // 0x3DA: toggles bits 0 and 3 on every read
    int videomode = 3;           // last mode set through the ANSI driver (2 or 3)
    bool ready = false;
};
extern videostate vid;

// Fills both adapters with blanks in attribute 07 (a freshly booted PC).
void video_reset();

// Cells and hardware cursor of an adapter without touching the visible-adapter
// rule or the renderer. The cursor is a cell index (row x 80 + column); it may
// lie beyond the screen, which hides it.
const uint16_t *video_cells(uint16_t seg);
int video_cursor(uint16_t seg);
bool video_cursorhidden(uint16_t seg); // cursor-start register bit 5
void video_setcursor(uint16_t seg, int cell);
void video_show(uint16_t seg); // makes that adapter the visible one
bool video_enabled();          // 0x3D8 bit 3 (colour adapter display enable)

// Called by the video and DOS-output paths: lets the terminal renderer draw when
// its interval has passed. Installed by the terminal; nothing when headless.
using video_tickfn = void (*)();
void video_settick(video_tickfn fn);
void video_tick();
