// The selection flags taken into the selection state the dialogue fills
// (sel), with the dialogue's own rules: upper-cased, the same lengths, disk
// names blank-padded, dates packed; then the test of each record.
#pragma once
#include <string>

#include "cli/context.h"

// Fills sel from ctx.sel (options in force and their values) and sets
// skipid. Returns 0, or 2 after naming the flag whose value is wrong.
int takeselection(clictx &ctx, int skipid);

// Releases the values takeselection made.
void dropselection();

// A text typed on the command line (UTF-8) in code page 437, upper-cased as
// the line input does; false when a character has no place in the code page.
bool tocp437(const std::string &in, bool upcase, std::string *out);
