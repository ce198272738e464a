// The emulated PC's life cycle: bringing it up on a terminal or headless, and leaving it.
#pragma once

// Starts the emulated PC on the real terminal (raw keyboard, alternate screen,
// signal handlers that give the terminal back). Returns 0, or 1 when standard
// input is not a terminal (nothing has been changed then).
int pc_initterm();

// Leaves the program with the given status: the terminal (when there is one)
// is given back first. The only way out of the system code; never returns.
// On the headless console the test harness catches it.
[[noreturn]] void pc_exit(int status);

// Hook the headless harness installs so that pc_exit ends the run its own way.
// It must not return.
using pc_exithook = void (*)(int status);
void pc_setexithook(pc_exithook hook);
