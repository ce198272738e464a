// Volume labels: reading the label of a drive (what FILEDIRX does with the
// label attribute), writing or renaming it with setlabel, and the L command.
#pragma once

// The label of the drive whose letter starts drivepath. display 0: a new
// 12-byte text (11 characters, blank-padded, cleaned; the caller frees it)
// or nullptr when the disk has none (or memory is short, after "Out of
// memory in FILEDIRX"). display 1: shows "Volume label is ..." or "Volume
// is not labeled" and returns nullptr.
char *getlabel(const char *drivepath, int display);

// Asks for a volume name and writes it as the label of the drive of
// rootpath (renaming an existing label). Returns the new 11-character name
// (the caller frees it), or nullptr when nothing was written.
char *setlabel(const char *rootpath);

// The L command: shows the first indexing drive's label and offers a new one.
void labelcmd();
