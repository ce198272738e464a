// The direct-video side of the print routines: cells and blocks stored in the
// adapter's memory at vpos, with the colour adapter's retrace waits, and the
// single characters that go through the DOS console in DOS mode.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/video/video.h"

// Cells each adapter holds; nothing is ever stored at or beyond this index.
constexpr unsigned vcells = maxrows * ncols;

// Port numbers of the colour adapter and the two CRT controllers.
constexpr uint16_t cga_status = 0x3DA, cga_mode = 0x3D8, cga_colsel = 0x3D9;
constexpr uint16_t mda_crtc = 0x3B4, cga_crtc = 0x3D4;

// True in screen modes 1 and 2 (cells straight into video memory).
bool direct();

// The configured screen height, kept within what the adapters hold.
int screenrows();

// Cells on the screen: screenrows() x 80.
unsigned screencells();

// The memory of the adapter in use (vseg, or the mode's own segment), or
// nullptr. Fetch it once per routine: every call may let the renderer draw.
uint16_t *vmem();

// Stores one cell (character c, attribute attr) at vpos in vm and advances
// vpos by one cell; with snow avoidance it waits for a horizontal retrace
// first. A cell beyond the adapter's memory is dropped, vpos still advances.
void storecell(uint16_t *vm, int c, uint8_t attr);

// Block operations, bracketed by the retrace wait and display off/on when
// snow avoidance is on. Cell indices; to is exclusive, clipped to the memory.
void fillcells(unsigned from, unsigned to, uint16_t cell);
void scrollrows(); // rows 1 .. rows-1 up one row, the last row blank

// Where toscreen 0 output goes: outfp, or standard output before coninit.
FILE *outstream();

// One character through the DOS console (direct console output).
void dosout(int c);
