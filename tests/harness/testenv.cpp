// The environment a program under test starts with.
#include "tests/harness/testenv.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

void settestenv(const std::vector<std::pair<std::string, std::string>> &env, const char *clock)
{
    // Names are collected first because unsetenv changes environ while it would be walked. Only
    // the part before '=' is kept: "ZORVDIR=X" gives "ZORVDIR".
    std::vector<std::string> drop;
    for (char **e = environ; *e; e++)
        if (strncmp(*e, "ZORV", 4) == 0) drop.emplace_back(*e, strcspn(*e, "="));
    for (const std::string &n : drop)
        unsetenv(n.c_str());
    setenv("TERM", "xterm", 1);
    unsetenv("COMSPEC");
    unsetenv("SHELL");
    if (clock) setenv("ZORVCLOCK", clock, 1);
    // Applied last, so a test's own values win over the defaults above.
    for (const auto &[name, value] : env) {
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
}
