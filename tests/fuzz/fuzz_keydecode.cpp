// Fuzz target for the key decoder: arbitrary terminal bytes in random chunks
// with escape timeouts between some of them. Every key must be a character
// 1..255 or a PC scan code, nothing may stay held after a timeout, and without
// timeouts the chunking must not change the keys.
#include "platform/term/keydecode.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

// The extended codes a PC keyboard produces (enhanced keyboard included).
struct range {
    uint8_t lo, hi;
};
constexpr range pc_scans[] = {
    {0x01, 0x01}, {0x03, 0x03}, {0x0E, 0x1C}, {0x1E, 0x29}, {0x2B, 0x35}, {0x3B, 0x44},
    {0x47, 0x49}, {0x4B, 0x4D}, {0x4F, 0x8D}, {0x8F, 0x8F}, {0x91, 0x94}, {0x97, 0x99},
    {0x9B, 0x9B}, {0x9D, 0x9D}, {0x9F, 0xA3}, {0xA5, 0xA5},
};

bool valid_key(uint16_t code)
{
    if (code >= 1 && code <= 255) return true;
    if ((code & 0xFF) != 0) return false;
    unsigned scan = code >> 8;
    for (const range &r : pc_scans)
        if (scan >= r.lo && scan <= r.hi) return true;
    return false;
}

void check(const uint16_t *keys, int n, int room)
{
    if (n < 0 || n > room) abort();
    for (int i = 0; i < n; i++)
        if (!valid_key(keys[i])) abort();
}

// A small deterministic generator, so that a finding replays.
struct rng {
    uint32_t s;
    uint32_t next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
};

const char *const terms[] = {nullptr, "xterm", "linux", "rxvt"};

// Random chunks, random room, timeouts now and then.
void chunked_with_timeouts(const char *term, const uint8_t *p, size_t n, rng &r)
{
    keydecoder *kd = kd_new(term);
    std::vector<uint16_t> out(n + 70);
    size_t at = 0;
    while (at < n) {
        size_t len = 1 + r.next() % 16;
        if (len > n - at) len = n - at;
        int room = static_cast<int>(r.next() % (len + 4));
        int got = kd_feed(kd, p + at, len, out.data(), room);
        check(out.data(), got, room);
        at += len;
        if (r.next() % 8 == 0) {
            room = static_cast<int>(r.next() % 8);
            check(out.data(), kd_timeout(kd, out.data(), room), room);
        }
    }
    int room = static_cast<int>(out.size());
    check(out.data(), kd_timeout(kd, out.data(), room), room);
    if (kd_pending(kd)) abort();
    kd_free(kd);
}

// All keys of the stream when fed in chunks of the given sizes (0: at once).
std::vector<uint16_t> keys_of(const char *term, const uint8_t *p, size_t n, rng *r)
{
    keydecoder *kd = kd_new(term);
    std::vector<uint16_t> keys(n + 1);
    int total = 0;
    size_t at = 0;
    while (at < n) {
        size_t len = r ? 1 + r->next() % 8 : n;
        if (len > n - at) len = n - at;
        int room = static_cast<int>(keys.size()) - total;
        total += kd_feed(kd, p + at, len, keys.data() + total, room);
        at += len;
    }
    total += kd_timeout(kd, keys.data() + total, static_cast<int>(keys.size()) - total);
    if (kd_pending(kd)) abort();
    kd_free(kd);
    keys.resize(size_t(total));
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2) return 0;
    const char *term = terms[data[0] % 4];
    rng r{0x9E3779B9u ^ data[1]};
    const uint8_t *p = data + 2;
    size_t n = size - 2;
    chunked_with_timeouts(term, p, n, r);
    std::vector<uint16_t> whole = keys_of(term, p, n, nullptr);
    std::vector<uint16_t> parts = keys_of(term, p, n, &r);
    if (whole != parts) abort();
    return 0;
}
