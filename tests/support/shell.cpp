// Shell commands for tests, run through /bin/sh.
#include "tests/support/shell.h"

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace support
{

namespace
{

// Runs command lines through system() or popen() and reduces the wait status to one number: the
// exit code, or -1 for a failed start or a death by signal.
int exitcode(int rc)
{
    return rc != -1 && WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

} // namespace

std::string q(const std::string &s)
{
    std::string r = "'";
    // A quote closes the word, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    for (char c : s)
        r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

int run(const std::string &cmd)
{
    // The braces redirect the whole command list, and the newline lets the closing brace stand as
    // its own word.
    return exitcode(system(("{ " + cmd + "\n} >&2").c_str()));
}

std::string output(const std::string &cmd, int *status)
{
    std::string out;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) {
        if (status) *status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    int rc = exitcode(pclose(p));
    if (status) *status = rc;
    return out;
}

std::string sh(const std::string &cmd, bool check)
{
    int rc = 0;
    std::string out = output("{ " + cmd + "\n} 2>&1", &rc);
    if (check) {
        // EXPECT does not stop the test, so the output is still returned.
        EXPECT_EQ(rc, 0) << cmd << "\n" << out;
    }
    return out;
}

} // namespace support
