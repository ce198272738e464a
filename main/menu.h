// The main menu: the loop, its command table, and the commands of the main program.
#pragma once

[[noreturn]] void menuloop();

// Installs the Ctrl-Break handler that sets ms.aborted.
void installbreak();

// The console device's raw mode: 1 raw (when wanted), 0 cooked (when wanted),
// 2 give back what it was before the first change.
void rawmode(int mode);

// The commands the main program itself carries.
void statistics();       // D
void quitcmd(int quick); // Q (0), ^Q (1)
void shellcmd();         // S
