// Benchmark of the key decoder: decoded keys per second for a mixed stream of
// typed text, UTF-8 letters, cursor and function keys and Alt combinations,
// fed in terminal-sized reads, with and without terminfo strings.
#include "platform/term/keydecode.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

// Whole pieces are appended until the length reaches want, so the result may run a few bytes past
// it but never ends inside a sequence.
std::string mixed_stream(size_t want)
{
    // The Alt-b piece is two literals because b is a hex digit and would otherwise be read as part
    // of the \x1b escape.
    static const char *const pieces[] = {
        "hello world ",
        "\x1b[A",
        "\x1bOB",
        "\xc3\xa9\xc3\xbc",
        "\x1b[1;5D",
        "\r",
        "\x1b[15~",
        "\x1b[21;2~",
        "\x1b"
        "b",
        "\xe2\x95\x94",
        "DISK0001",
        "\x7f\x7f",
        "\x1b[6~\x1b[5~",
        "\x1bOP",
        "\x1b[27;5;13~",
    };
    std::string s;
    // 7 shares no factor with the 15 pieces, so every 15 steps use each piece once, in the order
    // 0, 7, 14, 6 and so on.
    for (size_t i = 0; s.size() < want; i++)
        s += pieces[(i * 7) % (sizeof pieces / sizeof pieces[0])];
    return s;
}

struct result {
    double keys_per_s;
    double mb_per_s;
};

// One decoder serves all passes, so a sequence cut by a chunk boundary has to be completed by the
// next kd_feed.
result run(const char *term, const std::string &stream, size_t chunk)
{
    keydecoder *kd = kd_new(term);
    std::vector<uint16_t> out(chunk + 70);
    const auto *p = reinterpret_cast<const unsigned char *>(stream.data());
    long long keys = 0, bytes = 0;
    auto start = std::chrono::steady_clock::now();
    double secs = 0;
    do {
        for (size_t at = 0; at < stream.size(); at += chunk) {
            size_t n = stream.size() - at < chunk ? stream.size() - at : chunk;
            keys += kd_feed(kd, p + at, n, out.data(), static_cast<int>(out.size()));
        }
        keys += kd_timeout(kd, out.data(), static_cast<int>(out.size()));
        bytes += static_cast<long long>(stream.size());
        // The clock is read only after a whole pass, so at least one pass runs and the rates
        // divide by the real time, at least a second.
        secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } while (secs < 1.0);
    kd_free(kd);
    return {static_cast<double>(keys) / secs, static_cast<double>(bytes) / secs / 1e6};
}

} // namespace

int main()
{
    std::string stream = mixed_stream(1 << 20);
    const struct {
        const char *label;
        const char *term;
        size_t chunk;
    } cases[] = {
        {"grammar only, 64-byte reads", nullptr, 64},
        {"xterm terminfo, 64-byte reads", "xterm", 64},
        {"xterm terminfo, 1-byte reads", "xterm", 1},
        {"xterm terminfo, 4096-byte reads", "xterm", 4096},
    };
    for (const auto &c : cases) {
        result r = run(c.term, stream, c.chunk);
        printf("%-34s %12.0f keys/s %8.1f MB/s\n", c.label, r.keys_per_s, r.mb_per_s);
    }
    return 0;
}
