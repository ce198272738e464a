// Host files for tests: a file's bytes read whole, written whole, looked for;
// the rest of an open stream; the names in a folder; a line of a process's
// status.
#pragma once
#include <cstdio>
#include <set>
#include <string>
#include <sys/types.h>

namespace support
{

// The bytes of a host file, or "" when it cannot be read.
std::string readfile(const std::string &path);
// Replaces the file with the bytes; false when it cannot be written whole.
bool writefile(const std::string &path, const std::string &bytes);
bool fileexists(const std::string &path);
// The bytes left in fp, which is closed afterwards; "" when fp is null.
// *failed, when given, says whether the stream failed on the way.
std::string readstream(FILE *fp, bool *failed = nullptr);
// The names of the entries of a host folder.
std::set<std::string> filenames(const std::string &dir);
// The value of one "Name:\tvalue" line of /proc/PID/status, "" when none.
std::string statusline(pid_t pid, const std::string &name);

} // namespace support
