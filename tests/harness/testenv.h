// The environment a program under test starts with.
#pragma once
#include <string>
#include <utility>
#include <vector>

// Removes every ZORV* variable, COMSPEC and SHELL, sets TERM=xterm and (when
// given) ZORVCLOCK=clock, then applies env, where an empty value unsets.
void settestenv(const std::vector<std::pair<std::string, std::string>> &env,
                const char *clock = nullptr);
