// Starting, setting up and leaving the built program for end-to-end runs.
#include "tests/harness/e2e.h"

#include <gtest/gtest.h>

#include "tests/catalog/dbfix.h"
#include "tests/config/conffix.h"

// Drives the built program in tmux by sending keys and then waiting for known text, so a step does
// not run ahead of the screen. e2e_start leaves the program at the main menu, where e2e_find and
// e2e_quit take over. e2e_settings works on files alone and needs no running program.
const char e2e_prompt[] = "Enter option A,B,C,D,E,F,G,I,L,N,O,P,Q,R,S,U,V,W,X:";

bool e2e_start(tmuxrun &t, const std::string &dir, e2eenv env, const std::string &args)
{
    // A name the caller already set is left as it is, so a test can choose its own clock or
    // settings drive.
    auto has = [&](const char *name) {
        for (const auto &e : env)
            if (e.first == name) return true;
        return false;
    };
    if (!has("ZORVCLOCK")) env.push_back({"ZORVCLOCK", "1990-06-03 08:00:00"});
    if (!has("ZORVCNF")) env.push_back({"ZORVCNF", "C:"});
    // The shell prints the exit status that e2e_quit looks for, and the sleep keeps the session up
    // long enough to read it.
    std::string cmd = std::string(ZORV_BINARY) + (args.empty() ? "" : " " + args) +
                      "; echo \"EXIT=$?\"; sleep 60";
    if (!tmux_start(t, dir, cmd, env)) return false;
    if (args.empty()) {
        if (!tmux_waitfor(t, "ESC to abort:")) return false;
        tmux_keys(t, {"Escape"});
    }
    return tmux_waitfor(t, e2e_prompt);
}

void e2e_tomenu(tmuxrun &t, e2einstr instructions)
{
    if (instructions) {
        ASSERT_TRUE(tmux_waitfor(t, "Do you want instructions (Y/N)? Y")) << tmux_screen(t);
        tmux_keys(t, {"n"});
    }
    // A long file name wraps the message's last word onto the next row.
    ASSERT_TRUE(tmux_waitfor(t, "not found, configuration unchanged - hit any")) << tmux_screen(t);
    tmux_keys(t, {"Enter"});
    ASSERT_TRUE(tmux_waitfor(t, "read in a configuration file? N")) << tmux_screen(t);
    tmux_keys(t, {"n"});
    ASSERT_TRUE(tmux_waitfor(t, "Do you want to save configuration info? N")) << tmux_screen(t);
    tmux_keys(t, {"n"});
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
}

void e2e_quit(tmuxrun &t)
{
    tmux_keys(t, {"C-q"});
    // The question may not come, so its absence after two seconds is not a failure.
    if (tmux_waitfor(t, "Return to DOS (Y/N)?", 2000)) tmux_keys(t, {"y"});
    EXPECT_TRUE(tmux_waitfor(t, "EXIT=0")) << tmux_screen(t);
    tmux_stop(t);
}

std::string e2e_find(tmuxrun &t)
{
    tmux_keys(t, {"f"});
    EXPECT_TRUE(tmux_waitfor(t, "ESC to abort:")) << tmux_screen(t);
    tmux_keys(t, {"Enter"});
    EXPECT_TRUE(tmux_waitfor(t, "Hit any key for main menu...")) << tmux_screen(t);
    // Taken before the key press, which replaces the listing with the menu.
    std::string screen = tmux_screen(t);
    tmux_keys(t, {"Space"});
    EXPECT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    return screen;
}

bool e2e_settings(const std::string &dir, const std::vector<std::pair<size_t, char>> &flags,
                  const std::vector<std::pair<size_t, uint16_t>> &words)
{
    conffix::savedefaults(dir);
    std::string data = dbfix::readfile(dir + "/ZORVELIN.CNF");
    if (data.size() != 185u) return false;
    for (auto [at, c] : flags)
        data[conffix::flagsat + at] = c;
    for (auto [at, w] : words) {
        data[conffix::wordsat + at] = static_cast<char>(w & 0xFF);
        data[conffix::wordsat + at + 1] = static_cast<char>(w >> 8);
    }
    dbfix::spill(dir + "/ZORVELIN.CNF", data);
    return true;
}
