// The C command: the comment editor addcom, and the file viewer it calls.
#pragma once
#include <cstdint>

// Steps through a selected and sorted set of files, giving each a comment
// and a category. Returns to the main menu.
void addcom();

// Shows file record i from the disk in the first indexing drive, nine lines
// at a time in the editor's help area.
void viewfile(uint16_t i);
