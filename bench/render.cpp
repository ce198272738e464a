// Renderer figures from the built program on a pty: the bytes of a full
// redraw of the menu after a window resize and of one echoed key, beside the
// bytes of the same screen written once in its colours.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/benchdir.h"
#include "bench/benchpty.h"

namespace
{

// What an xterm shows after the bytes: cursor addressing and moves, erase
// in the colours selected, SGR, UTF-8.
struct model {
    int rows, cols;
    std::vector<std::string> ch, sgr; // per cell: its UTF-8 bytes and attributes
    int row = 0, col = 0;
    std::string cur = "\x1b[0m";

    model(int r, int c) : rows(r), cols(c), ch(size_t(r * c), " "), sgr(size_t(r * c), "\x1b[0m") {}

    void erase(size_t from, size_t to)
    {
        for (size_t i = from; i < to && i < ch.size(); i++) {
            ch[i] = " ";
            sgr[i] = cur;
        }
    }

    void feed(const std::string &s)
    {
        for (size_t i = 0; i < s.size();) {
            unsigned char c = static_cast<unsigned char>(s[i]);
            if (c == 0x1b) {
                i = escape(s, i);
                continue;
            }
            size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            if (c < 0x20) {
                if (c == '\r') col = 0;
                if (c == '\n' && row < rows - 1) row++;
                i++;
                continue;
            }
            if (row < rows && col < cols) {
                ch[size_t(row * cols + col)] = s.substr(i, len);
                sgr[size_t(row * cols + col)] = cur;
            }
            i += len;
            if (col < cols - 1) col++;
        }
    }

    size_t escape(const std::string &s, size_t i)
    {
        if (i + 1 < s.size() && s[i + 1] != '[') return i + 2;
        size_t j = i + 2;
        while (j < s.size() && !(s[j] >= 0x40 && s[j] <= 0x7E))
            j++;
        if (j >= s.size()) return j;
        std::string params = s.substr(i + 2, j - i - 2);
        int a = 0, b = 0;
        if (sscanf(params.c_str(), "%d;%d", &a, &b) < 1) a = 0;
        switch (s[j]) {
        case 'H':
            row = (a ? a : 1) - 1;
            col = (b ? b : 1) - 1;
            break;
        case 'C':
            col = std::min(cols - 1, col + (a ? a : 1));
            break;
        case 'J':
            if (a == 2) erase(0, ch.size());
            break;
        case 'K':
            erase(size_t(row * cols + col), size_t(row * cols + cols));
            break;
        case 'm':
            cur = s.substr(i, j + 1 - i);
            break;
        }
        return j + 1;
    }

    // The bytes of this screen written once: an erase in the colours of most
    // blanks, then each row from its first to its last cell that is not such
    // a blank, the attributes selected where they change.
    size_t floorbytes() const
    {
        std::vector<std::pair<std::string, int>> counts;
        for (size_t i = 0; i < ch.size(); i++) {
            if (ch[i] != " ") continue;
            auto it = std::find_if(counts.begin(), counts.end(),
                                   [&](const auto &e) { return e.first == sgr[i]; });
            if (it == counts.end())
                counts.push_back({sgr[i], 1});
            else
                it->second++;
        }
        std::string bg = "\x1b[0m";
        int most = 0;
        for (const auto &[s, n] : counts)
            if (n > most) most = n, bg = s;
        size_t bytes = bg.size() + std::string("\x1b[H\x1b[2J").size();
        std::string at = bg;
        for (int r = 0; r < rows; r++) {
            int first = -1, last = -1;
            for (int c = 0; c < cols; c++) {
                size_t i = size_t(r * cols + c);
                if (ch[i] == " " && sgr[i] == bg) continue;
                if (first < 0) first = c;
                last = c;
            }
            if (first < 0) continue;
            char move[32];
            snprintf(move, sizeof move, "\x1b[%d;%dH", r + 1, first + 1);
            bytes += strlen(move);
            for (int c = first; c <= last; c++) {
                size_t i = size_t(r * cols + c);
                if (sgr[i] != at) bytes += (at = sgr[i]).size();
                bytes += ch[i].size();
            }
        }
        return bytes;
    }
};

// The screen's rows as text.
std::string screentext(const model &m)
{
    std::string t;
    for (int r = 0; r < m.rows; r++) {
        for (int c = 0; c < m.cols; c++)
            t += m.ch[size_t(r * m.cols + c)];
        t += '\n';
    }
    return t;
}

// Reads until the screen of rows x cols shows text (or 5 seconds pass).
bool shows(benchpty &p, const std::string &text, int rows, int cols)
{
    for (int i = 0; i < 100; i++) {
        model m(rows, cols);
        m.feed(p.out);
        if (screentext(m).find(text) != std::string::npos) return true;
        pty_readsome(p, 50);
    }
    return false;
}

void print(const char *what, const spread &ours, double floor)
{
    printf("%-34s ours %6.0f / %6.0f / %6.0f B (min/median/max)  floor %6.0f B  "
           "ours/floor = %.2f\n",
           what, ours.min, ours.median, ours.max, floor, ours.median / floor);
}

} // namespace

int main()
{
    std::string wd = benchdir("render");
    benchpty p;
    std::vector<std::pair<std::string, std::string>> env = {
        {"ZORVCLOCK", "1988-07-01 09:00:00"}, {"ZORVDRIVES", "A=;B="}, {"HOME", wd}};
    if (!pty_spawn(p, {bindir() + "/zorvelin"}, env, wd, 30, 100)) return 1;
    // The start-up questions: no instructions, no configuration file.
    const char *steps[][2] = {
        {"Do you want instructions (Y/N)?", "n"},
        {"configuration unchanged - hit any key", "\r"},
        {"read in a configuration file?", "n"},
        {"Do you want to save configuration info?", "n"},
    };
    for (auto &s : steps) {
        if (!shows(p, s[0], 30, 100)) {
            printf("the program did not ask \"%s\"; it sent:\n%s\n", s[0], p.out.c_str());
            return 1;
        }
        pty_type(p, s[1]);
    }
    if (!shows(p, "Enter option", 30, 100)) {
        printf("the menu did not come\n");
        return 1;
    }
    pty_settle(p, 200);

    const int repeats = 7;
    std::vector<double> redraw;
    double floor = 0;
    for (int i = 0; i < repeats; i++) {
        pty_setsize(p, 30, 100);
        pty_settle(p, 150);
        size_t mark = p.out.size();
        pty_setsize(p, 25, 80);
        pty_settle(p, 150);
        redraw.push_back(double(p.out.size() - mark));
        model m(25, 80);
        m.feed(p.out.substr(mark));
        floor = double(m.floorbytes());
    }
    print("full 80x25 menu redraw (resize)", spreadof(redraw), floor);

    // A key echoed where the program reads a line (a category string): one
    // byte at the least.
    pty_type(p, "e");
    if (shows(p, "Hit Alt+key to be changed", 25, 80))
        pty_type(p, "\x1b"
                    "a");
    if (!shows(p, "Enter string for", 25, 80)) {
        model m(25, 80);
        m.feed(p.out);
        printf("E did not ask for a category:\n%s", screentext(m).c_str());
        return 1;
    }
    pty_settle(p, 150);
    std::vector<double> echo;
    for (char k : std::string("ABCDEFG")) {
        size_t mark = p.out.size();
        pty_type(p, std::string(1, k));
        pty_settle(p, 100);
        echo.push_back(double(p.out.size() - mark));
    }
    print("one echoed key", spreadof(echo), 1);

    pty_type(p, "\r");
    pty_settle(p, 200);
    pty_type(p, " ");
    pty_settle(p, 200);
    pty_type(p, "\x11"); // Ctrl-Q: quit
    if (shows(p, "Return to DOS (Y/N)?", 25, 80)) pty_type(p, "y");
    pty_finish(p, 2000);
    return 0;
}
