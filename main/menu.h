// The main menu: the loop, its command table, and the commands of the main program.
#pragma once

[[noreturn]] void menuloop();

// The commands the main program itself carries.
void quitcmd(int quick); // Q (0), ^Q (1)
void shellcmd();         // S
