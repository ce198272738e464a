// What a session child sends its parent over the result pipe: a frame at
// every key read, the values the run hands back, a leak finding, and one
// final screen.
//
//   'F' u32 length, u8 rows, rows x 80 characters
//   'V' u32 length, u8 type ('i' i64, 's' text, 'b' bytes), u16 name length,
//       name, the value (8 bytes for 'i', the rest of the message otherwise)
//   'L' u32 length 0: LeakSanitizer found memory the run never freed
//   'E' u32 length, i32 status, u8 flags (1 script ended, 2 timed out),
//       u8 rows, u16 cursor cell, rows x 80 cells (u16, character low byte)
#pragma once
#include <cstdint>

#include "platform/video/video.h" // maxrows, ncols

constexpr uint8_t wire_frame = 'F';
constexpr uint8_t wire_end = 'E';
constexpr uint8_t wire_value = 'V';
constexpr uint8_t wire_leak = 'L';
constexpr uint8_t wire_int = 'i', wire_text = 's', wire_bytes = 'b';
constexpr uint8_t wire_scriptended = 1, wire_timedout = 2;
constexpr int wire_maxmsg = 1 + 4 + 4 + 1 + 1 + 2 + maxrows * ncols * 2;
