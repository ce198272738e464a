// The lines of the volume listing: one disk's line or export record, and the
// comment and category of its volume ID record.
#pragma once
#include <cstdint>

// Whether the comment and the category of a disk go on lines of their own.
struct volplace {
    int comown = 0;
    int catown = 0;
};

// The placement for comment holder h (a file index, or -1 for none).
volplace volplacement(int h);

// Writes the line (or export record) of disk d, without the margin.
void putvolline(uint16_t d, int toscreen);

// Writes the comment and category of holder h after the disk's line; in an
// export record the two fields, empty without a holder.
void putvolcomments(int h, volplace p, int toscreen);

// The volume ID record of each disk of cat that has a comment or a category
// into holder (one entry per disk; the others are left as they are).
void volholders(int16_t *holder);
