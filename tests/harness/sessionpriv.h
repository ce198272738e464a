// Between the two sides of a session run: the spec the parent hands the
// re-executed test binary, and the child's start.
#pragma once
#include <string>
#include <vector>

#include "platform/headless.h"

// Environment variable that makes the test binary a session child:
// "SPECFD:RESULTFD".
constexpr const char *childvar = "ZORV_HARNESS_CHILD";

struct childspec {
    int timeout = 30;
    std::vector<std::string> args;
    std::vector<hlkey> script;
};

std::string spec_encode(const childspec &s);
bool spec_decode(const std::string &in, childspec *s);

// In the child: the headless console, the hooks, the watchdog.
void child_begin(int resultfd, int timeout, const std::vector<hlkey> &script);
