// Session tests: the whole program run in a forked child on the headless
// console with a key script; the result is the screen, the cursor and the
// exit status, plus the screen as it stood at every key read.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// A key script is a list of tokens. A token that is a key name is that key:
//   Enter Esc Bksp Tab Space  F1..F10 F11 F12  Shift-F1..Shift-F10  Alt-F1..Alt-F10
//   Alt-A..Alt-Z  Alt-0..Alt-9  Ctrl-A..Ctrl-Z  Ctrl-Enter  Ctrl-F4
//   Home End Up Down Left Right PgUp PgDn Ins Del  Ctrl-Left Ctrl-Right Ctrl-End
//   break  (a Ctrl-Break that the next emulated DOS call notices)
// Any other token is typed as text, one key per character ("hello", "y").
// A token starting with "ahead:" is typed ahead: its keys (a key name or text
// after the colon) are queued at once, before the program asks, so a flush or
// status poll can see them.
struct session {
    std::vector<std::string> args;                        // argv[1..]
    std::vector<std::string> keys;                        // the key script
    std::vector<std::pair<std::string, std::string>> env; // set in the child
    std::string cwd;    // working directory; default: a fresh folder under build/
    int timeout_s = 30; // watchdog
};

// A value a session child handed back with result_put.
struct resultvalue {
    char type = 0;     // 'i' integer, 's' text, 'b' bytes
    int64_t num = 0;   // 'i'
    std::string bytes; // 's' and 'b'
};

struct screenshot {
    int status = -1;           // exit status given to pc_exit
    bool script_ended = false; // the run ended because the script ran out at a key read
    bool timed_out = false;    // the watchdog ended it
    int signal = 0;            // the run died of this signal (no final screen then)
    int rows = 25;
    std::vector<std::string> text;          // rows x 80 characters (CP437 bytes)
    std::vector<std::vector<uint8_t>> attr; // rows x 80 attributes
    int currow = 0, curcol = 0;             // hardware cursor
    std::vector<std::string> frames; // the whole screen (rows joined by '\n') at each key read
    std::map<std::string, resultvalue> values; // what the child handed back, by name
    bool leaked = false; // LeakSanitizer found memory the child never freed (sanitizer build)

    std::string row(int r) const;              // text of row r, trailing blanks removed
    std::string all() const;                   // every row, trailing blanks removed, joined by '\n'
    bool contains(const std::string &s) const; // on the final screen
    bool seen(const std::string &s) const;     // on the final screen or any frame

    // The value the child put under name: an integer type, std::string (text
    // or bytes) or std::vector<uint8_t>. A missing name, a value of another
    // type, or an integer that does not fit T fails the test and gives T{}.
    template <class T> T value(const std::string &name) const;
    bool has(const std::string &name) const;
    // The entry of name if it is of one of the types, else nullptr after a
    // test failure that names what is wrong.
    const resultvalue *lookup(const std::string &name, const char *types) const;
    bool fits(const std::string &name, int64_t v, bool fit) const; // fails the test unless fit
};

template <class T> T screenshot::value(const std::string &name) const
{
    if constexpr (std::is_same_v<T, std::string>) {
        const resultvalue *v = lookup(name, "sb");
        return v ? v->bytes : std::string();
    } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
        const resultvalue *v = lookup(name, "bs");
        return v ? std::vector<uint8_t>(v->bytes.begin(), v->bytes.end()) : T{};
    } else {
        static_assert(std::is_integral_v<T>, "value<T>: an integer, std::string or bytes");
        const resultvalue *v = lookup(name, "i");
        if (!v) return T{};
        T t = static_cast<T>(v->num);
        bool fit = static_cast<int64_t>(t) == v->num && (v->num < 0) == (t < T{});
        return fits(name, v->num, fit) ? t : T{};
    }
}

// Runs the program (zmain) with the script. The harness sets TERM, clears
// COMSPEC and SHELL, ZORVCNF, ZORVDIR, ZORVDRIVES, ZORVHEAP and ZORVCLOCK
// unless s.env gives them, and pins ZORVCLOCK to 1988-07-01 09:00:00 by default.
screenshot run_session(const session &s);

// Runs fn instead of the program, in a forked child on the headless console
// with the script, environment and folder of s (the child starts from the
// test's globals as they stand). fn returning ends the run with status 0.
screenshot run_child(const session &s, const std::function<void()> &fn);

// In a session child (run_child's fn, or code the program runs in
// run_session): hands a named value back to the test, which reads it with
// screenshot::value<T>(name) instead of parsing the screen. A later value of
// the same name replaces the earlier one. False outside a session child.
bool result_putint(const std::string &name, int64_t v);
template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
bool result_put(const std::string &name, T v)
{
    return result_putint(name, static_cast<int64_t>(v));
}
bool result_put(const std::string &name, const std::string &text);
bool result_put(const std::string &name, const char *text);
bool result_putbytes(const std::string &name, const void *p, size_t n);

// The test binary's own main calls this first: in a session child it runs
// the program and never returns; otherwise it returns false.
bool harness_child(int argc, char **argv);

// A fresh empty folder under build/test-tmp/ for one test.
std::string scratchdir(const std::string &name);

// A screen (rows joined by '\n') with each row that runs to the right edge
// (80 columns) joined to the next, as the text ran on.
std::string unwrap(const std::string &screen);
