// The wildcard matcher and the tests of file-spec lists built on it. It runs once per
// file per criterion over the whole file table, so it allocates and copies
// nothing and stops at the first mismatch.
#include "catalog/wildmatch.h"

int instr(const char *literal, const char *text)
{
    for (const char *start = text; *start != '\0'; start++) {
        const char *l = literal;
        const char *t = start;
        for (; *l != '\0'; l++, t++) {
            if (*t == '\0') return 0; // the text ran out: no later start can hold the literal
            if (*l != wildupper(*t)) break;
        }
        if (*l == '\0') return 1;
    }
    return 0;
}

int wildmatchrest(const char *pattern, const char *text)
{
    for (;; pattern++) {
        if (*pattern == '*') return 1;
        if (*pattern == '?') {
            if (*text != '\0') text++; // at the end of the text "?" matches the end itself
            continue;
        }
        if (*pattern != wildupper(*text)) return 0;
        if (*pattern == '\0') return 1;
        text++;
    }
}
