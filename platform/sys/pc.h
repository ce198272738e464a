// The emulated PC's life cycle: bringing it up on a terminal or headless, and leaving it.
#pragma once

// Starts the emulated PC on the real terminal (raw keyboard, alternate screen,
// signal handlers that give the terminal back). Returns 0, or 1 when standard
// input is not a terminal (nothing has been changed then).
int pc_initterm();

// Before the emulated PC is up: text for the host's standard output (--help,
// --version) or standard error (why the program cannot start).
void pc_hostout(const char *text);
void pc_hosterr(const char *text);

// Leaves the program with the given status: the terminal (when there is one)
// is given back first. The only way out of the system code; never returns.
// On the headless console the test harness catches it.
[[noreturn]] void pc_exit(int status);

// Hook the headless harness installs so that pc_exit ends the run its own way.
// It must not return.
using pc_exithook = void (*)(int status);
void pc_setexithook(pc_exithook hook);

// Called (by the console input layer) when Ctrl-F4 or F12 is read: the drive
// layer installs the changer's next-image action here. Those keys never reach
// the program.
using pc_hotkeyfn = void (*)();
void pc_sethotkey(pc_hotkeyfn fn);

// Sets the terminal window title (nothing on the headless console).
void pc_settitle(const char *title);
