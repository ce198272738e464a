// The wildcard matcher behind every pattern test: file specs, the exceptions
// list, subdirectory, disk, comment and category patterns, the bootable test.
// The first steps of a match are inline: a selection tests every record of
// every database, and most tests end at the first character.
#pragma once
#include "console/input.h"

// 1 when the literal occurs anywhere in text (text upper-cased), else 0.
int instr(const char *literal, const char *text);

// wildmatch past its first steps.
int wildmatchrest(const char *pattern, const char *text);

// The matcher's upper case: ASCII letters only.
inline char wildupper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}

// 1 when text matches pattern, else 0. The pattern is taken as it stands
// (upper case); the text is compared upper-cased. "*" ends a match at once,
// "?" matches any one character or the end of the text, and a pattern that
// starts with "*" followed by more is a substring test of the rest. A null
// pattern or text never matches.
inline int wildmatch(const char *pattern, const char *text)
{
    if (!pattern || !text) return 0;
    if (pattern[0] == '*') return pattern[1] == '\0' ? 1 : instr(pattern + 1, text);
    // A first character that differs ends the match.
    if (pattern[0] != '?' && pattern[0] != wildupper(text[0])) return 0;
    return wildmatchrest(pattern, text);
}

// 1 when some node of the list matches both the base name and the extension.
// An empty list matches nothing.
inline int speclistmatch(const specnode *list, const char *name, const char *ext)
{
    // The extension first: it is the shorter test, and the one that fails
    // most often ("*.EXE").
    for (const specnode *n = list; n; n = n->next)
        if (wildmatch(n->ext, ext) && wildmatch(n->name, name)) return 1;
    return 0;
}
