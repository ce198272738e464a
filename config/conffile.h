// The configuration file's reader and writer on open streams (getconf and
// putconf open the file; tests and the fuzz target call these directly).
//
// Layout, in order (words little-endian, lines end with a line feed):
//   "ZORconfig\n"; the two indexing drive letters (1 byte each);
//   the 26 categories A..Z as lines; 20 flag bytes 'Y'/'N' (snowchk wantraw
//   expert makebak arcinfo pfibm color truncate oneline pagepause dupflag
//   prsize prdate prtime prsecs prvol prsubdir prarcname prcomment prcateg);
//   10 reserved 'N'; 11 words (maxfiles maxdisks maxsubdirs prwidth prlines
//   datestyle lmargin vseg scrmode rows cols); 10 reserved zero words;
//   colortab as 12 words (4 attributes, 4 foregrounds, 4 backgrounds);
//   the exceptions as name and extension lines; two line feeds.
#pragma once
#include <cstdio>

// Reads the settings from fp field by field. Returns 0 when the whole file was
// read, 1 after telling the user what was wrong (fields read before the
// failure keep their new values, scrmode is 0). name is used in messages.
int readconf(FILE *fp, const char *name);

// Writes the settings to fp. Returns 0, or 1 when a write failed.
int writeconf(FILE *fp);
