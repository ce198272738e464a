// The decoder process's side: set up once, then serving requests.
#pragma once
#include <sys/types.h>

// Runs the decoder on its end of the socket (the process was just forked
// from program):
// every other descriptor closed, limits set, the filter loaded, then one
// request after another until the program's end closes.
[[noreturn]] void sb_child(int sock, pid_t program);
