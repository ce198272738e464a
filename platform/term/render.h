// The terminal renderer: turns the visible adapter into the bytes that bring
// an xterm-compatible UTF-8 terminal up to date, sending only what changed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What is to be shown.
struct rscreen {
    const uint16_t *cells = nullptr; // rows x 80, character low byte, attribute high byte
    int rows = 25;
    bool mono = false; // the monochrome adapter's attribute rules
    int cursor = -1;   // cell index; outside the screen hides the cursor
};

// What the terminal shows now, as far as the renderer knows.
struct renderer {
    int termrows = 24, termcols = 80; // the terminal's size
    bool full = true;                 // the next draw clears and repaints everything
    std::vector<uint32_t> drawn;      // per cell: bit 16 set when the cell is known
    bool drawnmono = false;
    int drawnrows = 0;      // screen rows of the last draw
    int row = -1, col = -1; // the terminal's cursor, -1 when unknown
    std::string sgr;        // the attributes last selected, empty when unknown
    int cursorshown = -1;   // 0 hidden, 1 shown, -1 unknown
    int notice = 0;         // rows the small-window notice was drawn for
    bool bce = false;       // an erase leaves blanks in the colours selected (terminfo bce)
};

// Does the terminal type erase in the colours selected (terminfo's bce)?
// False for types terminfo does not know.
bool render_termbce(const char *termname);

// Appends to out what brings the terminal from r's state to s.
void render(renderer &r, const rscreen &s, std::string &out);

// The SGR sequence that selects a PC attribute (made once per attribute and
// kept), and the character shown for a cell (blank for invisible monochrome
// cells).
const std::string &render_sgr(uint8_t attr, bool mono);
bool render_invisible(uint8_t attr, bool mono);

// The notice shown on the last line of a terminal smaller than 80 x rows.
std::string render_notice(int rows);
