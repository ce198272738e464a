// Writing the volume label of a mounted FAT volume.
#pragma once
#include "platform/drives/fatvol.h"

// Writes name (11 characters, upper case) as the label: renames the root's
// label entry, or makes one dated now in a free root slot, then writes the
// boot sector's label field where it has one. 0 or a DOS error.
int fatlabel_write(const fatvol &v, const char name[11]);
