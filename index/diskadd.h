// The add-disks command (A, ^A) and the whole-disk listing of ^D, and the ^D
// dialogue itself.
#pragma once
#include <cstdint>

// Reads disks from the two indexing drives in turn until the user is done.
// dummy 1 enters only the disk record and its ID record; display 1 lists
// the label and tree of the first indexing drive and changes nothing.
void diskadd(int dummy, int display);

// The ^D dialogue: the whole first indexing drive, or one typed spec.
// Returns 1 when the input was abandoned with ESC, else 0.
int dirlist();

// Carries the comments and categories of disk old's records over to the
// matching new records firstnew .. nf-1. Returns 0, or 1 after "Out of core
// in diskadd, in-core data for this disk garbaged".
int carryover(unsigned old, uint16_t firstnew);
