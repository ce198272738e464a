// Text operations on one 65-byte field of the comment editor: typing,
// word moves, removal, appending a predefined category, trimming. They
// change only the buffer; the editor draws what changed.
#pragma once

// Types c at *cur: inserted (the field cut at 64 characters) or written over
// the character there (appended at the end). Returns 0 and moves *cur on, or
// 1 when the cursor stands beyond position 63 (nothing changes).
int typechar(char *f, int *cur, int c, int insert);

// Start of the previous word from cur, and start of the next word (never
// past the end of the text).
int wordleft(const char *f, int cur);
int wordright(const char *f, int cur);

// Removes the character at at, when there is one.
void delat(char *f, int at);

// Appends text to a category: ", " first when f is not empty and shorter
// than 63 characters, then as much of text as keeps f at 64 characters.
void appendcat(char *f, const char *text);

// Replaces f by at most 64 characters of s (or empties it for null).
void setfield(char *f, const char *s);

// Removes trailing blanks.
void trimblanks(char *f);
