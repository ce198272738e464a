// End-to-end runs on a pseudo-terminal: a binary started with its own
// environment and window size, bytes sent as typed, its output collected.
#pragma once
#include <sys/types.h>
#include <termios.h>

#include <string>
#include <utility>
#include <vector>

struct ptyrun {
    pid_t pid = -1;
    int master = -1;
    int slave = -1;  // kept open here so the terminal's modes outlive the program
    std::string out; // everything the program wrote
    bool exited = false;
    int status = 0; // waitpid status once exited
};

struct ptyjob {
    std::string binary;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>>
        env;         // "" unsets; TERM, ZORV*, COMSPEC, SHELL are cleared first
    std::string cwd; // default: the caller's
    int rows = 25, cols = 80;
};

// Starts the binary as the session leader of a new pty. False when it cannot.
bool pty_start(ptyrun &p, const ptyjob &s);

// Types bytes.
bool pty_send(ptyrun &p, const std::string &bytes);

// Reads output until text appears after offset from (or the timeout passes).
bool pty_waitfor(ptyrun &p, const std::string &text, int timeout_ms, size_t from = 0);

// Reads whatever arrives for a while (output is collected in p.out).
void pty_drain(ptyrun &p, int ms);

// Waits for the program to end; false on timeout (it is killed then).
bool pty_wait(ptyrun &p, int timeout_ms);

// The terminal's modes as the program left them.
bool pty_modes(const ptyrun &p, termios *t);

// Changes the window size (the program gets SIGWINCH).
void pty_resize(ptyrun &p, int rows, int cols);

// Ends the program if it still runs and closes the terminal.
void pty_close(ptyrun &p);

// Exit code, or 128 + signal, or -1 while it runs.
int pty_exitcode(const ptyrun &p);
