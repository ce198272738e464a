// Shell commands for tests: the fixture tools run with their status, their
// output captured, and words quoted for the shell.
#pragma once
#include <string>

namespace support
{

// Shell quoting of one word.
std::string q(const std::string &s);

// Runs a shell command; returns its exit status (-1 when it did not exit).
// Everything it writes goes to the test's standard error.
int run(const std::string &cmd);

// Runs a shell command and returns what it wrote on standard output; its
// standard error stays the test's. The status goes to *status when asked.
std::string output(const std::string &cmd, int *status = nullptr);

// Runs a shell command and returns its standard output and error together;
// unless check is false, a status other than 0 fails the test with the
// command and what it said.
std::string sh(const std::string &cmd, bool check = true);

} // namespace support
