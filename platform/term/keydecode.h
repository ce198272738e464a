// Decodes terminal input bytes into PC key codes: characters 1..255 (UTF-8
// decoded to CP437) and extended keys as scan code x 256, using the terminal's
// terminfo key strings plus the xterm grammar.
#pragma once
#include <cstddef>
#include <cstdint>

// Scan codes the platform itself acts on.
constexpr uint16_t key_ctrlf4 = 0x6100; // next image in every changer
constexpr uint16_t key_f11 = 0x8500;
constexpr uint16_t key_f12 = 0x8600; // the same, for desktops that take Ctrl-F4

struct keydecoder;

// A decoder for the terminal type term (nullptr or unknown: xterm grammar only).
keydecoder *kd_new(const char *term);
void kd_free(keydecoder *kd);

// Feeds n input bytes; stores up to room decoded key codes in out and returns
// how many. Bytes that may begin a longer sequence (a lone ESC, part of a UTF-8
// character) are held until more input or kd_timeout. Undecodable sequences
// and invalid UTF-8 are dropped.
int kd_feed(keydecoder *kd, const unsigned char *buf, size_t n, uint16_t *out, int room);

// True while bytes are held.
bool kd_pending(const keydecoder *kd);

// The escape timeout ran out (25-50 ms with no input): what is held becomes
// keys (a lone ESC is 27; ESC followed by a key is Alt+key). Returns the count.
int kd_timeout(keydecoder *kd, uint16_t *out, int room);
