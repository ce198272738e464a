// The DOS shell without a terminal: which interpreter is chosen, the folder
// it starts in, and the failures it reports.
#include "tests/support/files.h"
#include "platform/sys/shell.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "platform/dos/conio.h"
#include "platform/sys/pc.h"
#include "tests/harness/session.h"

namespace
{

// An interpreter that notes who it is and where it runs, then ends.
std::string fakeshell(const std::string &dir, const std::string &name)
{
    std::string path = dir + "/" + name;
    // The output path is absolute, so the note lands in dir whatever folder the interpreter starts
    // in. A run in /w without arguments leaves "command /w 0".
    std::ofstream(path) << "#!/bin/sh\necho " << name << " \"$(pwd)\" \"$#\" > " << dir << "/ran\n";
    chmod(path.c_str(), 0755);
    return path;
}

struct shellcase {
    const char *what;
    bool comspec, shell;
    int result;
    const char *ran; // which one ran, or "" for none
};

TEST(Shell, ComspecElseShellElseFailure)
{
    const shellcase cases[] = {
        {"COMSPEC wins", true, true, 0, "command"},
        {"SHELL when no COMSPEC", false, true, 0, "usershell"},
        {"neither", false, false, 1, ""},
    };
    for (const shellcase &c : cases) {
        std::string dir = scratchdir("shell-choice");
        std::string work = scratchdir("shell-choice-work");
        session s;
        s.cwd = work;
        if (c.comspec) s.env.push_back({"COMSPEC", fakeshell(dir, "command")});
        if (c.shell) s.env.push_back({"SHELL", fakeshell(dir, "usershell")});
        // The shell's result comes back as text on the child's screen, and pc_exit ends the child
        // after it is printed.
        screenshot r = run_child(s, [] {
            fprintf(dos_stdout(), "result=%d", dos_shell());
            pc_exit(0);
        });
        EXPECT_EQ(r.row(0), "result=" + std::to_string(c.result)) << c.what;
        // The cases share folder names, so the last one needs scratchdir to hand over a folder
        // without the earlier note, which would read as an interpreter having run.
        std::string want = *c.ran ? std::string(c.ran) + " " + work + " 0\n" : "";
        EXPECT_EQ(support::readfile(dir + "/ran"), want) << c.what;
    }
}

TEST(Shell, AnInterpreterThatCannotBeStartedIsAFailure)
{
    std::string dir = scratchdir("shell-bad");
    std::string noexec = dir + "/notexecutable";
    std::ofstream(noexec) << "#!/bin/sh\n";
    // Three ways to fail: a path that does not exist, a folder, and a script lacking the execute
    // bit. The script is passed by its full path, so that it is found and refused for its mode,
    // not missed by a lookup.
    const char *paths[] = {"/nonexistent/COMMAND.COM", "/", "notexecutable"};
    for (const char *p : paths) {
        session s;
        s.cwd = dir;
        s.env = {{"COMSPEC", p == std::string("notexecutable") ? noexec : p}};
        screenshot r = run_child(s, [] {
            fprintf(dos_stdout(), "result=%d", dos_shell());
            pc_exit(0);
        });
        EXPECT_EQ(r.row(0), "result=1") << p;
    }
}

} // namespace
