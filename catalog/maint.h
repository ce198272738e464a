// Removing and renaming catalogued disks, and the R, N and ^N dialogues.
#pragma once

// Copies name into out padded with blanks to exactly 11 characters (longer
// names are cut at 11), NUL-terminated.
void padname(char out[12], const char *name);

// Index of the first disk whose 11-character name equals name, or -1.
int finddisk(const char *name);

// Removes the first disk called name with all its records, subdirectory
// entries, comments and categories, compacting the tables and renumbering
// every stored index. Writes "Volume <name> <word>". Returns 0, or 1 (and
// writes nothing) when no disk has that name.
int rmdisk(const char *name, const char *word);

// Gives disk i the padded name newname unless some disk (i included) already
// has it. Returns 0 when renamed, 1 when refused (the message is shown).
int renamedisk(int i, const char *newname);

// The N (upcase 1) and ^N (upcase 0) dialogue: rename one disk.
void renamecmd(int upcase);
