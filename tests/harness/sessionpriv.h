// Between the two sides of a session run: the plan the parent hands the
// re-executed test binary, and the child's start.
#pragma once
#include <string>
#include <vector>

#include "platform/term/headless.h"

// Environment variable that makes the test binary a session child:
// "PLANFD:RESULTFD".
constexpr const char *childvar = "ZORV_HARNESS_CHILD";

struct runplan {
    int timeout = 30;
    std::vector<std::string> args;
    std::vector<hlkey> script;
};

std::string plan_encode(const runplan &s);
bool plan_decode(const std::string &in, runplan *s);

// In the child: the headless console, the hooks, the watchdog.
void child_begin(int resultfd, int timeout, const std::vector<hlkey> &script);
