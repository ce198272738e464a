// The main menu: the loop, and the commands the main program itself carries.
#pragma once

[[noreturn]] void menuloop();

// The commands the main program itself carries.
void quitcmd(int quick); // Q (0), ^Q (1)
void shellcmd();         // S
void expertcmd();        // X
