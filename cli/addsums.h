// zorv add --sums: the checksums of every disk zorv add takes, read right
// after the disk is entered and kept in the database's checksum file.
#pragma once
#include <string>

namespace CLI
{
class App;
}

// Adds --sums to add's flags and its per-disk step to the steps run after
// every disk taken.
void addsumsflag(CLI::App &app);

// Before any disk is read: 0 when no sums are asked for or they can be
// made, else 2 after a message.
int addsumsready();

// Before the database is saved: waits for the sums and, when it is to be
// saved, takes them into the checksum file's table (read from beside db),
// dropping the entries nothing in cat matches. Returns 0, or 2 after a
// message (files or images that could not be read, a checksum file that
// cannot be read).
int addsumstake(const std::string &db, bool dosname, bool save);

// After the database was saved: writes the table beside it. Returns 0, or 2
// after a message.
int addsumssave(const std::string &db, bool dosname);
