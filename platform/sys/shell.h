// The secondary command interpreter: COMSPEC, else SHELL, started as a child.
#pragma once

// Gives the terminal back, runs the interpreter interactively in C:'s current
// directory with SIGINT ignored, waits for it, takes the terminal again and
// marks the screen for a full redraw. An interpreter that stops itself is
// ended (hangup and continue, then a kill) and the program goes on as after
// an EXIT. Returns 0, or 1 when it could not be started (neither variable
// set, or exec failed).
int dos_shell();
