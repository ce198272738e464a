// The database zorv add writes into: read whole into cat with the configured
// limits (or begun empty when the file does not exist yet), and saved with
// W's safe replacement and .BAK rule.
#pragma once
#include <string>

struct clictx;

struct addtarget {
    std::string name;     // as given (or the default name)
    std::string bak;      // the .BAK file beside it
    bool dosname = false; // name is a DOS name of the drive map, else a host path
    bool existed = false;
};

// The one database of ctx (-d FILE, else the program's default), loaded
// into cat with room up to the configured limits. Returns 0, or 2 after
// saying why not (a folder, several databases, a file that cannot be read).
int opentarget(clictx &ctx, addtarget *t);

// Saves cat as t when save is true, then releases it. Returns 0, or 2 when
// the save failed (W's message said why; the file on disk is as it was).
int closetarget(const addtarget &t, bool save);
