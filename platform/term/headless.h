// The headless console for tests: keys from a script, handed over only when
// the program blocks in a key read; the screen stays in the adapters.
#pragma once
#include <cstdint>
#include <vector>

// How a script entry reaches the program.
constexpr uint8_t hl_atread = 0; // handed over when the program waits for a key
constexpr uint8_t hl_ahead = 1;  // typed ahead: queued as soon as the script gets there
constexpr uint8_t hl_break = 2;  // a Ctrl-Break waiting for the next DOS call

struct hlkey {
    uint16_t code; // PC key code (ignored for hl_break)
    uint8_t how;
};

// Starts the emulated PC without a terminal: the script, the headless clock.
// Entries typed ahead or breaks at the start of the script are queued at once.
void pc_initheadless(const std::vector<hlkey> &script);

bool hl_active();
bool hl_scriptended(); // the run is ending because a key read found no key left
int hl_keysleft();

// Called at every blocking key read, before a key is handed over.
using hl_framefn = void (*)();
void hl_setframehook(hl_framefn fn);

// What a test reads of the emulated PC without its private state: the cells
// (character low byte, attribute high byte) and the hardware cursor cell of an
// adapter, and which adapter shows. Reading never changes the visible adapter.
uint16_t hl_visible();
const uint16_t *hl_cells(uint16_t seg);
int hl_cursor(uint16_t seg);

// The emulated PC back to a freshly booted one for the next test: both
// adapters blank, 25 rows, the console driver idle, no half-read extended key,
// no break handler or hot key, device word and drive map as at start. Keys a
// running script has already queued stay (they belong to the run); outside a
// script the type-ahead is emptied.
void hl_resetpc();
