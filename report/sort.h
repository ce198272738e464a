// Sorting: the sort-key dialogue getsort, the non-recursive quicksort isort,
// and the comparisons of file records (filecmp) and disks (volcmp).
#pragma once
#include <cstdint>

struct catalogue;

struct sortstate {
    uint16_t key[11] = {};             // 1..10 as in the menu, 11 = files on bakdisk first, 0 none
    int16_t dir[11] = {};              // +1 increasing, -1 decreasing
    uint16_t nkeys = 0;                // entries in use
    uint16_t bakdisk = 0;              // the disk key 11 puts first (the backups report)
    const catalogue *bakcat = nullptr; // the catalogue bakdisk is in; nullptr: any
    int volsort = 0; // volume listing: 0 name, 1 free space, 2 date indexed, above 2 unsorted
};
extern sortstate srt;

// The comparison isort takes: negative, 0 or positive.
using sortcmp = int (*)(const uint16_t *a, const uint16_t *b);

// reuse 0 asks for a new key list; otherwise the current list stays. Then,
// unless the first key is 0, sorts the first cat.nsel entries of cat.sellist.
// Returns 0, or 1 when the dialogue was abandoned or the input was wrong.
int getsort(int reuse);

// Sorts n 16-bit elements in place: an explicit stack of 20 pairs, parts of
// at most 6 elements left to one final insertion pass.
void isort(uint16_t *a, uint16_t n, sortcmp cmp);

// File indices by the current sort keys.
int filecmp(const uint16_t *a, const uint16_t *b);

// File indices by the first nkeys sort keys only (filecmp takes them all).
int keycmp(const uint16_t *a, const uint16_t *b, unsigned nkeys);

// File a of catalogue ca against file b of catalogue cb by the first nkeys
// sort keys (keycmp compares two files of cat). Disks and subdirectories are
// those of each file's own catalogue.
int keycmpin(const catalogue &ca, uint16_t a, const catalogue &cb, uint16_t b, unsigned nkeys);

// The same for records given by reference (a copy of file ia of ca, and of
// file ib of cb), so that a sort may keep the records it moves beside it.
struct filerec;
int keycmprec(const catalogue &ca, const filerec &a, uint16_t ia, const catalogue &cb,
              const filerec &b, uint16_t ib, unsigned nkeys);

// 1 when a line was printed before (prev is not -1), the first key is not 0
// and the two files differ by the first key alone; else 0.
int keychg(int prev, int cur);

// Disk indices by srt.volsort.
int volcmp(const uint16_t *a, const uint16_t *b);

// Two disk records by srt.volsort (volcmp compares two disks of cat).
struct diskrec;
int volcmprec(const diskrec &v, const diskrec &w);

// Sets the key list to the n keys given with their directions (the presets
// of the backups and duplicates reports); at most 11 are taken.
void setkeys(const uint16_t *keys, const int16_t *dirs, uint16_t n);
