// Renderer figures: bytes for a full menu-like screen, bytes for one echoed
// key, and full redraws per second.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/render.h"
#include "platform/video.h"

namespace
{

// An 80 x 25 menu: a status line, a framed block of commands with highlighted
// keys, a prompt at the bottom.
std::vector<uint16_t> menuscreen()
{
    std::vector<uint16_t> cells(maxrows * ncols, 0x0720);
    auto put = [&](int row, int col, const std::string &t, uint8_t attr) {
        for (size_t i = 0; i < t.size() && size_t(col) + i < ncols; i++)
            cells[size_t(row * ncols + col) + i] =
                static_cast<uint16_t>(attr << 8 | static_cast<uint8_t>(t[i]));
    };
    put(0, 0, std::string(80, ' '), 0x70);
    put(0, 2, "ZORVELIN 3.37   Disks: 112   Files: 14233   Free heap: 183424", 0x70);
    const char *items[] = {"Add disks",     "Backup listing", "Comment editor",  "Duplicates",
                           "Find files",    "Get database",   "Indexing drives", "List volumes",
                           "Print listing", "Quit",           "Remove disks",    "Shell to DOS",
                           "Uniques",       "Write database", "Expert mode",     "Configuration"};
    put(2, 4, "\xC9" + std::string(70, '\xCD') + "\xBB", 0x07);
    for (int i = 0; i < 16; i++) {
        int row = 3 + i / 2, col = i % 2 ? 42 : 8;
        put(row, 4, "\xBA", 0x07);
        put(row, 75, "\xBA", 0x07);
        put(row, col, std::string(1, items[i][0]), 0x0F);
        put(row, col + 1, std::string(" - ") + items[i], 0x07);
    }
    put(11, 4, "\xC8" + std::string(70, '\xCD') + "\xBC", 0x07);
    put(24, 0, "Command: ", 0x07);
    return cells;
}

rscreen view(const std::vector<uint16_t> &cells, int cursor)
{
    rscreen s;
    s.cells = cells.data();
    s.rows = 25;
    s.cursor = cursor;
    return s;
}

} // namespace

int main()
{
    std::vector<uint16_t> cells = menuscreen();
    renderer r;
    r.termrows = 25;
    std::string out;
    render(r, view(cells, 24 * ncols + 9), out);
    printf("full 80x25 menu draw:   %zu bytes\n", out.size());

    cells[24 * ncols + 9] = 0x0741; // the user types A at the prompt
    out.clear();
    render(r, view(cells, 24 * ncols + 10), out);
    printf("one echoed key:         %zu bytes\n", out.size());

    const int rounds = 2000;
    size_t total = 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; i++) {
        r.full = true;
        out.clear();
        render(r, view(cells, 24 * ncols + 10), out);
        total += out.size();
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("full redraws per second: %.0f (%zu bytes each)\n", rounds / secs, total / rounds);
    return 0;
}
