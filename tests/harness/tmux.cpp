// tmux as the terminal of end-to-end tests.
#include "tests/harness/tmux.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <unistd.h>

#include "tests/support/shell.h"

namespace
{

// Each run talks to its own server through its own socket name, and /dev/null as the configuration
// keeps the user's tmux settings out.
std::string tmux(const tmuxrun &t)
{
    return "tmux -L " + t.sock + " -f /dev/null ";
}

} // namespace

bool tmux_start(tmuxrun &t, const std::string &dir, const std::string &cmdline,
                const std::vector<std::pair<std::string, std::string>> &env, int rows)
{
    // The process id separates test binaries running at once, the serial separates starts within
    // one of them.
    static int serial = 0;
    t.sock = "zorv-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    t.dir = dir;
    std::string envs = "env -u COMSPEC -u SHELL -u ZORVCNF -u ZORVDIR -u ZORVDRIVES -u ZORVHEAP "
                       "-u ZORVCLOCK TERM=xterm-256color ";
    for (auto &[k, v] : env)
        envs += v.empty() ? "-u " + k + " " : support::q(k + "=" + v) + " ";
    // Quoted twice: cmdline for the inner /bin/sh -c, then the whole string for the shell that
    // runs tmux. If cd fails, && keeps the command from starting in the wrong folder.
    std::string inner =
        "cd " + support::q(dir) + " && exec " + envs + "/bin/sh -c " + support::q(cmdline);
    std::string cmd = tmux(t) + "new-session -d -x 80 -y " + std::to_string(rows) + " " +
                      support::q(inner) + " >/dev/null 2>&1";
    t.started = system(cmd.c_str()) == 0;
    // Keeps the pane after the command ends, so its last screen can still be captured. It needs
    // the running server that new-session started.
    if (t.started) system((tmux(t) + "set-option -g remain-on-exit on >/dev/null 2>&1").c_str());
    return t.started;
}

void tmux_keys(tmuxrun &t, const std::vector<std::string> &keys)
{
    for (auto &k : keys) {
        system((tmux(t) + "send-keys " + support::q(k)).c_str());
        // Leaves the program time to take each key before the next is sent.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
    }
}

std::string tmux_screen(tmuxrun &t)
{
    std::string s = support::output(tmux(t) + "capture-pane -p");
    std::string out, line;
    // Trailing blanks go from each row that ends in a newline; a last piece without one is
    // returned as it is.
    for (char c : s) {
        if (c == '\n') {
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            out += line + "\n";
            line.clear();
        } else {
            line += c;
        }
    }
    return out + line;
}

bool tmux_waitfor(tmuxrun &t, const std::string &text, int timeout_ms)
{
    // Polls every 50 ms on the steady clock, which a change of the system time does not move. A
    // timeout of 0 returns false without looking at the screen.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < end) {
        if (tmux_screen(t).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool tmux_waitcount(tmuxrun &t, const std::string &text, size_t n, int timeout_ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < end) {
        std::string screen = tmux_screen(t);
        size_t seen = 0;
        // Moves on by one character after a hit, so overlapping matches count: "aa" is found twice
        // in "aaa".
        for (size_t at = screen.find(text); at != std::string::npos; at = screen.find(text, at + 1))
            seen++;
        if (seen >= n) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool tmux_waitafter(tmuxrun &t, const std::string &first, const std::string &then, int timeout_ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < end) {
        std::string screen = tmux_screen(t);
        // Starts from the last occurrence of first, so a copy of then left higher up by an earlier
        // prompt does not count.
        size_t at = screen.rfind(first);
        if (at != std::string::npos && screen.find(then, at + first.size()) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

bool tmux_adddisk(tmuxrun &t)
{
    tmux_keys(t, {"a", "Space"});
    // True once the closing prompt shows after the latest volume name prompt, false if the wait
    // times out.
    return tmux_waitafter(t, "Volume name: ", "any other key if done:");
}

std::string tmux_format(tmuxrun &t, const std::string &fmt)
{
    std::string s = support::output(tmux(t) + "display-message -p " + support::q(fmt));
    while (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s;
}

bool stty_hasflag(const std::string &modes, const std::string &flag)
{
    // Matches whole words only: in "-echo echoe" the flag "echo" is rejected first for the '-'
    // before it, then for the 'e' after it.
    for (size_t at = modes.find(flag); at != std::string::npos; at = modes.find(flag, at + 1)) {
        bool start = at == 0 || modes[at - 1] == ' ' || modes[at - 1] == '\n';
        size_t end = at + flag.size();
        bool stop = end == modes.size() || modes[end] == ' ' || modes[end] == '\n';
        if (start && stop) return true;
    }
    return false;
}

void tmux_stop(tmuxrun &t)
{
    // Does nothing for a run that never started or is already stopped, so it may be called twice.
    if (t.started) system((tmux(t) + "kill-server >/dev/null 2>&1").c_str());
    t.started = false;
}

tmuxrun::~tmuxrun()
{
    tmux_stop(*this);
}
