// DOS names: splitting a path into drive and components, the 11-character
// FCB form of a name, and DOS wildcard matching on it.
#pragma once
#include <string>

#include "platform/drvsrc.h"

constexpr size_t maxdospath = 255; // longest path accepted, drive included

// Splits a DOS name into its drive (0-based; the current drive when none is
// given) and path. 0, or doserr_baddrive / doserr_nopath (empty components
// inside the path, a path longer than maxdospath).
int dos_parsepath(const char *name, int *drive0, dospath *p);

// NAME.EXT (wildcards allowed) to the blank-padded 11-character form: a '*'
// fills the rest of its part with '?'. Letters are upper-cased. Returns false
// when the name has no valid form (a part too long, a second dot).
bool fcbform(const std::string &name, char out[11]);

// The display form NAME.EXT of an 11-character name (no dot without extension).
std::string fcbdisplay(const char fcb[11]);
// The same into out, NUL-padded to all 13 bytes; returns its length.
size_t fcbdisplay(const char fcb[11], char out[13]);

// DOS wildcard match of an entry name against an FCB pattern: '?' matches any
// character, others must be equal (letters compared upper-cased).
bool fcbmatch(const char pat[11], const char name[11]);

// ASCII upper-casing of one CP437 byte (other bytes stay as they are).
inline char dosupper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}
