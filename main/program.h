// The program as a whole: start-up and the menu loop, and leaving.
#pragma once

// The program: start-up, then the menu loop. Leaves through pc_exit.
[[noreturn]] void zmain(int argc, char **argv);

// Leaves the program: console mode given back, video mode reset, screen cleared.
[[noreturn]] void leave(int status);
