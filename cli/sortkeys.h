// --sort: the ten sort keys by number or name, a leading "-" for decreasing
// order, into the sort-key list the sort dialogue sets.
#pragma once
#include <string>

// Sets the key list from text ("name,-size" or "1,-5"); "" leaves the
// selection unsorted. Returns 0, or 2 after naming the bad key.
int takesortkeys(const std::string &text);

// The key names, for --help and the completion.
extern const char *const sortkeynames[10];
