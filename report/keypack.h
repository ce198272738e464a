// The leading sort keys of a record packed into words once, before a sort:
// comparing two packed keys word by word compares the records by those keys
// as keycmprec does, and only records whose packed keys are equal go on to
// keycmprec for the keys left.
#pragma once
#include <cstddef>
#include <cstdint>

#include "report/isortt.h"
#include "report/sort.h"

struct catalogue;
struct filerec;

constexpr unsigned keypackwords = 4;

// What the current sort keys (srt) pack into: the words in use and whether
// the words hold every key (then equal words are equal records).
struct keylayout {
    unsigned words = 0;                // 0: not even the first key packs
    bool complete = false;             // every key is in the words
    unsigned n = 0;                    // keys packed
    uint8_t key[11] = {}, at[11] = {}; // each one's key number and first byte
    bool down[11] = {};                // decreasing
};
keylayout keypacklayout();

// The packed key of record f (a file of catalogue c) into w[0..words):
// name, extension, size, date and time, the .ARC file's name and
// extension and the backup disk test, each key big-endian in its own
// columns, complemented when decreasing; the words end at the first key
// that is a text (disk, subdirectory, category, comment) or that takes the
// rule keeping an .ARC file before its own members.
void keypack(const catalogue &c, const filerec &f, const keylayout &l, uint64_t *w);

// Two packed keys: negative, 0 or positive.
inline int keypackcmp(const uint64_t *a, const uint64_t *b, unsigned words)
{
    for (unsigned k = 0; k < words; k++)
        if (a[k] != b[k]) return a[k] < b[k] ? -1 : 1;
    return 0;
}

// One element of a packed sort: the key and the position of its record.
struct packedrec {
    uint64_t w[keypackwords];
    uint32_t at;
};

// isort over n packed elements (the same quicksort, so the same order as
// isort with keycmprec gives): rest(a, b) compares the records at a and b
// by keycmprec when their words are equal and the layout is not complete.
template <class Rest> void keypacksort(packedrec *a, size_t n, const keylayout &l, Rest rest)
{
    const unsigned words = l.words;
    if (l.complete) {
        isortt(a, n, [words](const packedrec *x, const packedrec *y) {
            return keypackcmp(x->w, y->w, words);
        });
        return;
    }
    isortt(a, n, [words, &rest](const packedrec *x, const packedrec *y) {
        int c = keypackcmp(x->w, y->w, words);
        return c != 0 ? c : rest(x->at, y->at);
    });
}
