// The decoder process's side: set up once, then serving requests.
#pragma once

// Runs the decoder on its end of the socket (the process was just forked):
// every other descriptor closed, limits set, the filter loaded, then one
// request after another until the program's end closes.
[[noreturn]] void sb_child(int sock);
