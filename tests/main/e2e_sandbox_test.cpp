// End-to-end in tmux: the built program reading TeleDisk images through a
// changer has one decoder process, seen from outside with no new
// privileges, in seccomp filter mode and without the program's terminal;
// it serves every image of the changer and ends with the program.
#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/fixtures/images.h"
#include "tests/fixtures/packed.h"
#include "tests/harness/e2e.h"
#include "tests/harness/session.h"
#include "tests/support/files.h"

namespace
{

using support::statusline;

// The children of pid, from /proc.
std::vector<pid_t> childrenof(pid_t pid)
{
    std::vector<pid_t> out;
    DIR *d = opendir("/proc");
    while (dirent *e = d ? readdir(d) : nullptr) {
        pid_t p = pid_t(atoi(e->d_name));
        if (p > 0 && statusline(p, "PPid") == std::to_string(pid)) out.push_back(p);
    }
    if (d) closedir(d);
    return out;
}

// The targets of a process's descriptors.
std::vector<std::string> fdsof(pid_t pid)
{
    std::vector<std::string> out;
    std::string dir = "/proc/" + std::to_string(pid) + "/fd";
    DIR *d = opendir(dir.c_str());
    while (dirent *e = d ? readdir(d) : nullptr) {
        if (e->d_name[0] == '.') continue;
        char buf[4096];
        ssize_t n = readlink((dir + "/" + e->d_name).c_str(), buf, sizeof buf - 1);
        out.push_back(n < 0 ? "" : std::string(buf, size_t(n)));
    }
    if (d) closedir(d);
    return out;
}

bool hasterminal(const std::vector<std::string> &fds)
{
    for (const std::string &f : fds)
        if (f.rfind("/dev/pts/", 0) == 0 || f == "/dev/tty" || f == "/dev/ptmx") return true;
    return false;
}

} // namespace

TEST(e2e_sandbox, one_decoder_without_the_terminal_serves_the_changer_and_ends_with_the_program)
{
    std::string dir = scratchdir("e2e-sandbox");
    std::string imgs = dir + "/imgs";
    ASSERT_EQ(fx::run("mkdir -p " + fx::q(imgs)), 0);
    for (int n = 1; n <= 2; n++) {
        std::string raw = fx::mkimage(dir, "d" + std::to_string(n) + ".img", "360K");
        ASSERT_FALSE(raw.empty());
        ASSERT_TRUE(fx::label(raw, "DISK" + std::to_string(n)));
        ASSERT_TRUE(fx::put(raw, "F" + std::to_string(n) + ".TXT", "text\r\n"));
        ASSERT_FALSE(fx::convert(raw, imgs, "d" + std::to_string(n) + ".td0", "tele").empty());
    }
    ASSERT_TRUE(e2e_settings(dir));
    tmuxrun t;
    ASSERT_TRUE(e2e_start(t, dir, {{"ZORVDRIVES", "A=" + imgs + "/*"}})) << tmux_screen(t);
    ASSERT_TRUE(tmux_adddisk(t)) << tmux_screen(t);
    EXPECT_NE(tmux_screen(t).find("Volume name: DISK1"), std::string::npos) << tmux_screen(t);

    // The shell tmux started, the program, its one child: the decoder.
    pid_t shell = pid_t(atoi(tmux_format(t, "#{pane_pid}").c_str()));
    std::vector<pid_t> programs = childrenof(shell);
    ASSERT_EQ(programs.size(), 1u);
    pid_t program = programs[0];
    std::vector<pid_t> decoders = childrenof(program);
    ASSERT_EQ(decoders.size(), 1u);
    pid_t decoder = decoders[0];
    EXPECT_TRUE(hasterminal(fdsof(program))); // the test sees the terminal where it is
    EXPECT_EQ(statusline(decoder, "NoNewPrivs"), "1");
    EXPECT_EQ(statusline(decoder, "Seccomp"), "2");
    std::vector<std::string> fds = fdsof(decoder);
    EXPECT_FALSE(hasterminal(fds)) << ::testing::PrintToString(fds);
    ASSERT_EQ(fds.size(), 1u) << ::testing::PrintToString(fds);
    EXPECT_EQ(fds[0].rfind("socket:[", 0), 0u) << fds[0];
    EXPECT_EQ(statusline(program, "Seccomp"), "0"); // the program itself is not confined

    // The next image of the changer: the same decoder reads it.
    tmux_keys(t, {"F12", "Space"});
    EXPECT_TRUE(tmux_waitfor(t, "Volume name: DISK2")) << tmux_screen(t);
    EXPECT_EQ(childrenof(program), std::vector<pid_t>{decoder});
    tmux_keys(t, {"x"});
    EXPECT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    e2e_quit(t);
    EXPECT_NE(kill(decoder, 0), 0); // gone with the program
}
