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
