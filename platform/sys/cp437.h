// Code page 437: the PC's character set, to and from Unicode.
#pragma once
#include <cstdint>

// The Unicode character shown for each of the 256 codes (0 shows as a blank,
// 1..31 and 127 as the PC's graphic characters).
char32_t cp437_to_unicode(uint8_t c);

// The code of a Unicode character typed or found in a host name, or -1 when
// code page 437 has none. Control characters 0..31 and 127 map to themselves.
int unicode_to_cp437(char32_t u);
