// The built program in tmux as the end-to-end tests drive it: started in a
// scratch folder with the test's drives and settings, brought to the main
// menu, and left again.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/harness/tmux.h"

using e2eenv = std::vector<std::pair<std::string, std::string>>;

// The main menu's prompt line.
extern const char e2e_prompt[];

// The program in dir, its settings file there (ZORVCNF C:), the clock at
// 1990-06-03 08:00 unless env sets ZORVCLOCK, and env's other values. args
// are given to the program as they stand (shell words); without them the
// opening screen is left with Escape. True once the menu stands.
bool e2e_start(tmuxrun &t, const std::string &dir, e2eenv env, const std::string &args = "");

// Whether the run begins at the instructions question (ZORVCNF unset).
enum e2einstr : bool { e2e_noinstructions = false, e2e_instructions = true };

// A start without a configuration file answered up to the menu: No to the
// instructions when asked, past the notice that the file was not found, the
// settings dialog left unchanged and nothing saved. Failures are test
// failures with the screen.
void e2e_tomenu(tmuxrun &t, e2einstr instructions);

// ^Q, Yes when the catalogue was not saved, then the exit status 0 (a test
// failure with the screen when it does not come). Ends the tmux server.
void e2e_quit(tmuxrun &t);

// F at the menu and RETURN at its option line: the screen once the listing
// ends at "Hit any key for main menu...", then back at the menu. Failures
// are test failures with the screen.
std::string e2e_find(tmuxrun &t);

// The default settings saved in dir as ZORVELIN.CNF, then the flag bytes and
// the words given (offsets from the start of the flags and of the words).
// False when the file was not written as expected.
bool e2e_settings(const std::string &dir, const std::vector<std::pair<size_t, char>> &flags = {},
                  const std::vector<std::pair<size_t, uint16_t>> &words = {});

// Offsets of the settings the end-to-end tests change.
constexpr size_t e2e_arcinfo_flag = 4;
constexpr size_t e2e_maxfiles_word = 0, e2e_prlines_word = 8, e2e_lmargin_word = 12;
