// The printer device on the host: a |command that stops reading is a write
// error in this process (no SIGPIPE: gtest leaves it at its default, so a
// raised one would end the test binary), a failing command fails the close,
// and a FIFO, a folder or a socket is refused without waiting.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/dos/dosfile.h"
#include "platform/dos/printer.h"
#include "tests/harness/session.h"
#include "tests/platform/drivefix.h"
#include "tests/support/files.h"

namespace
{

// The printer opened with ZORVPRN = target: the stream, or nullptr with *err.
FILE *printer(const std::string &target, int *err)
{
    mapdrives("");
    setenv("ZORVPRN", target.c_str(), 1);
    FILE *fp = dos_fopen("PRN", "w", err);
    unsetenv("ZORVPRN");
    return fp;
}

// Writes a report of n lines, flushing as the report's line check does;
// true when every write and flush succeeded.
bool report(FILE *fp, int n)
{
    bool ok = true;
    for (int i = 0; i < n && ok; i++)
        ok = fprintf(fp, "line %05d of the report, long enough to fill a pipe soon\n", i) > 0 &&
             fflush(fp) == 0;
    return ok;
}

} // namespace

TEST(printer, commands_that_do_not_take_the_report_fail_without_a_signal)
{
    std::string dir = scratchdir("printer-commands");
    struct {
        std::string command;
        bool takes; // the command reads everything (and then fails)
    } cases[] = {
        {"|true", false},
        {"|head -c 100 > " + dir + "/HEAD.OUT", false},
        {"|false", false},
        {"|cat > /dev/null; exit 3", true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.command);
        int err = 0;
        FILE *fp = printer(c.command, &err);
        ASSERT_NE(fp, nullptr) << err;
        // More than a pipe holds: a command that stops reading fails a write.
        EXPECT_EQ(report(fp, 4000), c.takes);
        EXPECT_NE(fclose(fp), 0);
        EXPECT_EQ(dos_printernote(), nullptr); // each ended by itself
    }
    EXPECT_EQ(support::readfile(dir + "/HEAD.OUT").substr(0, 10), "line 00000");
    // A command that takes everything and exits 0 is a good printer.
    int err = 0;
    FILE *fp = printer("|cat > " + dir + "/ALL.OUT", &err);
    ASSERT_NE(fp, nullptr);
    EXPECT_TRUE(report(fp, 4000));
    EXPECT_EQ(fclose(fp), 0);
    std::string all = support::readfile(dir + "/ALL.OUT");
    EXPECT_EQ(all.size(), 4000u * 59);
    EXPECT_EQ(all.substr(all.size() - 59),
              "line 03999 of the report, long enough to fill a pipe soon\r\n");
}

TEST(printer, special_files_are_refused_at_once)
{
    std::string dir = scratchdir("printer-special");
    std::string fifo = dir + "/prn.fifo", sock = dir + "/prn.sock";
    unlink(fifo.c_str());
    unlink(sock.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int s = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    snprintf(a.sun_path, sizeof a.sun_path, "%s", sock.c_str());
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    // A FIFO with a reader at its other end too: opening it would not wait,
    // but the bytes would go to whoever reads there.
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    for (const std::string &target : {fifo, sock, dir}) {
        SCOPED_TRACE(target);
        int err = 0;
        EXPECT_EQ(printer(target, &err), nullptr);
        EXPECT_EQ(err, 5);
    }
    close(reader);
    int err = 0;
    EXPECT_EQ(printer(fifo, &err), nullptr); // and without one: no wait
    close(s);
    // A character device that is no terminal is a printer device.
    FILE *fp = printer("/dev/null", &err);
    ASSERT_NE(fp, nullptr);
    EXPECT_TRUE(report(fp, 10));
    EXPECT_EQ(fclose(fp), 0);
}
