// End-to-end runs inside tmux, a real terminal emulator: the program gets a
// pseudo-terminal of a given size, keys are typed with send-keys and the
// screen is read back with capture-pane.
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

struct tmuxrun {
    std::string sock; // private server socket name
    std::string dir;  // scratch folder of the run
    bool started = false;

    tmuxrun() = default;
    tmuxrun(const tmuxrun &) = delete;
    tmuxrun &operator=(const tmuxrun &) = delete;
    // A test that fails half-way still ends its server and the program in it.
    ~tmuxrun();
};

// Starts cmdline (run by /bin/sh) in a detached 80 x rows window, in dir,
// with env set and TERM=xterm-256color.
bool tmux_start(tmuxrun &t, const std::string &dir, const std::string &cmdline,
                const std::vector<std::pair<std::string, std::string>> &env, int rows = 25);

// Types keys: tmux key names (Enter, Escape, C-q, F4) or literal text.
void tmux_keys(tmuxrun &t, const std::vector<std::string> &keys);

// The visible screen, rows joined by '\n' (trailing blanks removed).
std::string tmux_screen(tmuxrun &t);

// Waits until the screen contains text; false after timeout_ms.
bool tmux_waitfor(tmuxrun &t, const std::string &text, int timeout_ms = 10000);

// Waits until text stands n times on the screen; false after timeout_ms.
bool tmux_waitcount(tmuxrun &t, const std::string &text, size_t n, int timeout_ms = 10000);

// Waits until then stands on the screen after the last place of first (so
// a prompt that also stood there before the step is not taken for the next
// one); false after timeout_ms.
bool tmux_waitafter(tmuxrun &t, const std::string &first, const std::string &then,
                    int timeout_ms = 10000);

// Reads the disk in drive A (A, Space) and waits for the next-disk prompt
// after its volume name.
bool tmux_adddisk(tmuxrun &t);

// A tmux format value of the pane, e.g. "#{alternate_on}", "#{cursor_flag}".
std::string tmux_format(tmuxrun &t, const std::string &fmt);

// True when `stty -a` output has the flag set (the word itself, not -flag).
bool stty_hasflag(const std::string &modes, const std::string &flag);

// Ends the server.
void tmux_stop(tmuxrun &t);
