// The two text adapters as plain memory, their I/O ports and the screen height.
#pragma once
#include <cstdint>

constexpr uint16_t monoseg = 0xB000;  // monochrome adapter video memory
constexpr uint16_t colorseg = 0xB800; // colour adapter video memory
constexpr int maxrows = 50;           // rows of cells each adapter holds
constexpr int ncols = 80;             // cells per row (160 bytes)

// Video memory of the adapter at segment seg (0xB000 or 0xB800): maxrows x 80
// cells, character in the low byte, attribute in the high byte. Any other
// segment gives nullptr. Every call also marks that adapter as the visible one
// and may let the renderer draw (rate-limited), so long direct-video output
// shows its progress: fetch the pointer once per routine, not once per cell.
uint16_t *vram(uint16_t seg);

// Port I/O: 0x3DA status (bits 0 and 3 toggle on reads), 0x3D8 mode control,
// 0x3D9 colour select, 0x3B4/0x3B5 and 0x3D4/0x3D5 CRT controller index/data
// (registers 14/15 = cursor cell address). Other ports read 0xFF.
uint8_t inp(uint16_t port);
void outp(uint16_t port, uint8_t value);

// Number of screen rows in every mode (12..50, default 25).
void video_setrows(int rows);
int video_rows();
