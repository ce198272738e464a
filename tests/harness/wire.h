// What a session child sends its parent over the result pipe: a frame at
// every key read and one final screen.
//
//   'F' u32 length, u8 rows, rows x 80 characters
//   'E' u32 length, i32 status, u8 flags (1 script ended, 2 timed out),
//       u8 rows, u16 cursor cell, rows x 80 cells (u16, character low byte)
#pragma once
#include <cstdint>

#include "platform/video.h"

constexpr uint8_t wire_frame = 'F';
constexpr uint8_t wire_end = 'E';
constexpr uint8_t wire_scriptended = 1, wire_timedout = 2;
constexpr int wire_maxmsg = 1 + 4 + 4 + 1 + 1 + 2 + maxrows * ncols * 2;
