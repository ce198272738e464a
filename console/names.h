// Name helpers for what directory and label searches return.
#pragma once

// Splits NAME.EXT: at most 8 characters before the first dot into base and,
// when a dot follows them, at most 3 characters after it into ext. Both are
// NUL-terminated (base needs 9 bytes, ext 4); ext is empty without a dot, and
// a part before the dot longer than 8 characters loses its rest and leaves
// ext empty.
void splitname(const char *name, char *base, char *ext);

// Cuts s at its first line feed, then at its first carriage return, and
// turns every byte 0xFF into a blank.
void cleanname(char *s);

// The same for the 13-byte name field of a found entry, whose 13 bytes are
// all readable, taken a word at a time. splitfound fills the whole of base
// and ext, zeros after the name; cleanfound changes what cleanname would.
void splitfound(const char name[13], char base[9], char ext[4]);
void cleanfound(char name[13]);
