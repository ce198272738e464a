// Key-script tokens of the session tests turned into the headless console's
// script entries (key names, text, "ahead:" type-ahead, "break").
#pragma once
#include <string>
#include <vector>

#include "platform/term/headless.h"

// The PC key code of a key name ("F3", "Alt-B", "Enter"), or -1.
int keyname_code(const std::string &name);

// The whole script: every token in order.
std::vector<hlkey> keyscript(const std::vector<std::string> &tokens);
