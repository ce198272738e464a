// The wildcard matcher behind every pattern test: file specs, the exceptions
// list, subdirectory, disk, comment and category patterns, the bootable test.
#pragma once

struct specnode;

// 1 when text matches pattern, else 0. The pattern is taken as it stands
// (upper case); the text is compared upper-cased. "*" ends a match at once,
// "?" matches any one character or the end of the text, and a pattern that
// starts with "*" followed by more is a substring test of the rest. A null
// pattern or text never matches.
int wildmatch(const char *pattern, const char *text);

// 1 when the literal occurs anywhere in text (text upper-cased), else 0.
int instr(const char *literal, const char *text);

// 1 when some node of the list matches both the base name and the extension.
// An empty list matches nothing.
int speclistmatch(const specnode *list, const char *name, const char *ext);
