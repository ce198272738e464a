// End-to-end: printing to commands that fail, stop reading early or never
// read, and to a FIFO, on the built program in tmux. A disk of 2000 files is
// read first and not saved, so a program that died while printing would take
// the catalogue with it; W afterwards must still save it.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <csignal>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/catalog/dbfix.h"
#include "tests/fixtures/images.h"
#include "tests/harness/e2e.h"
#include "tests/harness/session.h"
#include "tests/support/dbimage.h"
#include "tests/support/files.h"

namespace
{

constexpr int manyfiles = 2000; // about 100 KB of listing: more than a pipe holds

// A 1.44M image labelled BIG with manyfiles empty files in \MANY.
std::string bigimage(const std::string &dir)
{
    std::string img = fx::mkimage(dir, "big.img", "1.44M");
    if (img.empty() || !fx::label(img, "BIG")) return "";
    std::string src = dir + "/MANY";
    std::string cmd = "mkdir -p " + fx::q(src) + " && cd " + fx::q(src) + " && for i in $(seq 1 " +
                      std::to_string(manyfiles) + "); do : > F$i.TXT; done && mcopy -s -i " +
                      fx::q(img) + " " + fx::q(src) + " ::/";
    return fx::run(cmd) == 0 ? img : "";
}

// The processes whose working folder is dir, by pid.
std::vector<std::string> pidsin(const std::string &dir)
{
    std::vector<std::string> found;
    DIR *d = opendir("/proc");
    if (!d) return found;
    char real[4096];
    std::string want = realpath(dir.c_str(), real) ? real : dir;
    while (dirent *e = readdir(d)) {
        std::string pid = e->d_name;
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        char buf[4096];
        ssize_t n = readlink(("/proc/" + pid + "/cwd").c_str(), buf, sizeof buf - 1);
        if (n > 0 && std::string(buf, size_t(n)) == want) found.push_back(pid);
    }
    closedir(d);
    return found;
}

// The pid of the program running in dir, or "".
std::string programin(const std::string &dir)
{
    std::string found;
    for (const std::string &pid : pidsin(dir))
        if (support::readfile("/proc/" + pid + "/comm") == "zorvelin\n") found = pid;
    return found;
}

// The processes whose working folder is dir and whose command line is
// `sleep 1000` (the harness's own wrapper waits there with another sleep).
std::vector<std::string> sleepersin(const std::string &dir)
{
    std::vector<std::string> found;
    for (const std::string &pid : pidsin(dir))
        if (support::readfile("/proc/" + pid + "/cmdline") == std::string("sleep\0"
                                                                          "1000\0",
                                                                          11))
            found.push_back(pid);
    return found;
}

// Waits until the one sleep in dir has a full pipe in front of it: the report
// is then blocked on the printer. The pipe is looked at through a reading end
// of our own, opened by way of /proc and read nothing from.
bool pipefull(const std::string &dir)
{
    for (int i = 0; i < 500; i++) {
        std::vector<std::string> pids = sleepersin(dir);
        if (pids.size() == 1) {
            int fd = open(("/proc/" + pids[0] + "/fd/0").c_str(), O_RDONLY | O_NONBLOCK);
            int queued = 0, size = fd >= 0 ? fcntl(fd, F_GETPIPE_SZ) : -1;
            bool full = fd >= 0 && ioctl(fd, FIONREAD, &queued) == 0 && queued > size - 4096;
            if (fd >= 0) close(fd);
            if (full) return true;
        }
        usleep(20000);
    }
    return false;
}

// The program in dir with the big disk read into the catalogue (not saved)
// and the printer ZORVPRN = prn.
bool startread(tmuxrun &t, const std::string &dir, const std::string &prn)
{
    if (!e2e_settings(dir, {}, {{e2e_maxfiles_word, 3000}})) return false;
    std::string img = bigimage(dir);
    if (img.empty()) return false;
    if (!e2e_start(t, dir, {{"ZORVDRIVES", "A=" + img}, {"ZORVPRN", prn}})) return false;
    if (!tmux_adddisk(t)) return false;
    tmux_keys(t, {"x"});
    return tmux_waitfor(t, e2e_prompt);
}

// P, unsorted, to the printer, up to the first page.
void printlisting(tmuxrun &t)
{
    tmux_keys(t, {"p", "Enter"});
    ASSERT_TRUE(tmux_waitfor(t, "RETURN for unsorted")) << tmux_screen(t);
    tmux_keys(t, {"Enter"});
    ASSERT_TRUE(tmux_waitfor(t, "(P/S/D/E)?")) << tmux_screen(t);
    tmux_keys(t, {"p"});
    ASSERT_TRUE(tmux_waitfor(t, "Ready printer - hit any key")) << tmux_screen(t);
    tmux_keys(t, {"Space"});
}

// W under the default name, then the saved file holds the big disk whole.
void savesthebigdisk(tmuxrun &t, const std::string &dir)
{
    tmux_keys(t, {"w", "Enter"});
    ASSERT_TRUE(tmux_waitfor(t, "Ready")) << tmux_screen(t);
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    dbimage saved = dbimage_read(support::readfile(dir + "/ZORVELIN.DIR"));
    ASSERT_TRUE(saved.whole);
    ASSERT_EQ(saved.disks.size(), 1u);
    EXPECT_EQ(saved.disks[0].name, "BIG        ");
    EXPECT_GE(saved.files.size(), size_t(manyfiles));
}

} // namespace

// A command that exits at once, one that fails, and one that stops reading
// after 100 bytes: each is an output error, the menu comes back and the
// unsaved catalogue is saved afterwards.
TEST(e2e_printer, a_command_that_does_not_take_the_report_is_an_output_error)
{
    struct {
        const char *name, *command;
    } cases[] = {
        {"true", "|true"},
        {"false", "|false"},
        {"head", "|head -c 100 > HEAD.OUT"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.command);
        std::string dir = scratchdir(std::string("e2e-prn-") + c.name);
        tmuxrun t;
        ASSERT_TRUE(startread(t, dir, c.command)) << tmux_screen(t);
        printlisting(t);
        ASSERT_TRUE(tmux_waitfor(t, "Output error (full disk?) - hit any key")) << tmux_screen(t);
        tmux_keys(t, {"Space"});
        ASSERT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
        savesthebigdisk(t, dir);
        e2e_quit(t);
        if (std::string(c.name) == "head") {
            std::string got = support::readfile(dir + "/HEAD.OUT");
            EXPECT_EQ(got.size(), 100u);
            EXPECT_NE(got.find("Listing"), std::string::npos) << got; // the title line went through
        }
    }
}

// A command that never reads: the printer blocks, Ctrl-C reaches the abort
// question, Yes ends the report, the lingering command is stopped (said so)
// and nothing of it is left running.
TEST(e2e_printer, ctrl_c_frees_a_printer_that_never_reads)
{
    std::string dir = scratchdir("e2e-prn-sleep");
    tmuxrun t;
    ASSERT_TRUE(startread(t, dir, "|sleep 1000")) << tmux_screen(t);
    printlisting(t);
    ASSERT_TRUE(pipefull(dir)) << tmux_screen(t);
    tmux_keys(t, {"C-c"});
    ASSERT_TRUE(tmux_waitfor(t, "Abort printing (Y/N)?")) << tmux_screen(t);
    tmux_keys(t, {"y"});
    ASSERT_TRUE(tmux_waitfor(t, "Printer command did not finish, stopped it - hit any key"))
        << tmux_screen(t);
    EXPECT_TRUE(sleepersin(dir).empty());
    tmux_keys(t, {"Space"});
    ASSERT_TRUE(tmux_waitfor(t, "Output error (full disk?) - hit any key")) << tmux_screen(t);
    tmux_keys(t, {"Space"});
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    savesthebigdisk(t, dir);
    e2e_quit(t);
    EXPECT_TRUE(sleepersin(dir).empty());
}

// The program ended by a signal while the printer blocks: the command is
// hung up on with it, not left running.
TEST(e2e_printer, a_fatal_signal_takes_the_printer_command_along)
{
    std::string dir = scratchdir("e2e-prn-term");
    tmuxrun t;
    ASSERT_TRUE(startread(t, dir, "|sleep 1000")) << tmux_screen(t);
    printlisting(t);
    ASSERT_TRUE(pipefull(dir)) << tmux_screen(t);
    std::string pid = programin(dir);
    ASSERT_FALSE(pid.empty());
    ASSERT_EQ(kill(std::stoi(pid), SIGTERM), 0);
    ASSERT_TRUE(tmux_waitfor(t, "EXIT=143")) << tmux_screen(t);
    for (int i = 0; i < 250 && !sleepersin(dir).empty(); i++)
        usleep(20000); // the hang-up is on its way
    EXPECT_TRUE(sleepersin(dir).empty());
    tmux_stop(t);
}

// ZORVPRN naming a FIFO, with and without a reader at its other end: refused
// at once, as a FIFO given as a file name is.
TEST(e2e_printer, a_fifo_as_the_printer_is_refused)
{
    std::string dir = scratchdir("e2e-prn-fifo");
    std::string fifo = dir + "/prn.fifo";
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    tmuxrun t;
    ASSERT_TRUE(startread(t, dir, fifo)) << tmux_screen(t);
    tmux_keys(t, {"p", "Enter"});
    ASSERT_TRUE(tmux_waitfor(t, "RETURN for unsorted")) << tmux_screen(t);
    tmux_keys(t, {"Enter"});
    ASSERT_TRUE(tmux_waitfor(t, "(P/S/D/E)?")) << tmux_screen(t);
    tmux_keys(t, {"p"});
    ASSERT_TRUE(tmux_waitfor(t, "Unable to open PRN for output - hit any key")) << tmux_screen(t);
    tmux_keys(t, {"Space"});
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    savesthebigdisk(t, dir);
    e2e_quit(t);
}

// The printer command starts as a fresh process would: no signal ignored or
// held (the program ignores SIGXFSZ for itself), its output and errors away
// from the full-screen terminal; what it reads is the report.
TEST(e2e_printer, the_command_starts_clean_and_off_the_screen)
{
    std::string dir = scratchdir("e2e-prn-clean");
    std::string cmd = "|cat > PRINTED.TXT; grep -E '^Sig(Ign|Blk)' /proc/$$/status > SIGS.TXT; "
                      "echo $(readlink /proc/$$/fd/1) $(readlink /proc/$$/fd/2) > FDS.TXT; "
                      "echo on the screen; "
                      "echo on the screen >&2";
    tmuxrun t;
    ASSERT_TRUE(startread(t, dir, cmd)) << tmux_screen(t);
    printlisting(t);
    // The command writes FDS.TXT last but for its two echoes; the report
    // ends once the command has.
    for (int i = 0; i < 500 && support::readfile(dir + "/FDS.TXT").empty(); i++)
        usleep(20000);
    ASSERT_FALSE(support::readfile(dir + "/FDS.TXT").empty()) << tmux_screen(t);
    ASSERT_TRUE(tmux_waitfor(t, e2e_prompt)) << tmux_screen(t);
    EXPECT_EQ(tmux_screen(t).find("on the screen"), std::string::npos) << tmux_screen(t);
    EXPECT_EQ(tmux_screen(t).find("hit any key"), std::string::npos) << tmux_screen(t);
    savesthebigdisk(t, dir);
    e2e_quit(t);
    // Signals 32 and 33 are the C library's own: no program can change them,
    // and the harness's popen leaves them ignored for everything it starts.
    std::string sigs = support::readfile(dir + "/SIGS.TXT");
    ASSERT_EQ(sigs.rfind("SigBlk:\t0000000000000000\nSigIgn:\t", 0), 0u) << sigs;
    uint64_t ignored = std::stoull(sigs.substr(sigs.rfind('\t') + 1), nullptr, 16);
    EXPECT_EQ(ignored & ~uint64_t(0x180000000), 0u) << sigs;
    EXPECT_EQ(support::readfile(dir + "/FDS.TXT"), "/dev/null /dev/null\n");
    std::string printed = support::readfile(dir + "/PRINTED.TXT");
    EXPECT_NE(printed.find("F2000    TXT"), std::string::npos);
    EXPECT_EQ(printed.substr(printed.size() - 2), "\f\r");
}
