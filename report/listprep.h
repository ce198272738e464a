// The preparations of the backups, duplicates and uniques reports: the
// records they choose and the order they put them in.
#pragma once
#include <cstddef>
#include <cstdint>

struct filerec;

// B: asks for the disk to check, selects and sorts with the backup keys
// (srt.bakdisk is that disk). Returns 0, or 1 when the report is to stop.
int bakprep();

// 1 when the file at position pos of the sorted selection has a current
// copy on another disk further down the selection, else 0.
int hasbackup(uint16_t pos);

// 1 when the file of sellist entry pos is one the backups report lists: on
// srt.bakdisk, not an ID record, and without a current backup.
int baklisted(uint16_t pos);

// U (uniques 0) and ^U (uniques 1): selects, asks whether date and time
// must match, sorts and marks the entries not to list with cat.nf.
// Returns 0, or 1 when the report is to stop.
int dupprep(int uniques);

// Marks the entries of the sorted selection that the duplicates report
// (uniques 0) or the uniques report (uniques 1) leaves out; withtime: date
// and time must match as well.
void dupmark(int uniques, int withtime);

// 1 when files f and g count as the same file for the duplicates report:
// equal name and extension and, with withtime, equal date and time.
int samefile(const filerec &f, const filerec &g, int withtime);

// The marking of dupmark over any sorted list of n entries: same(i, j) tells
// whether entries i and j are the same file, mark(i) leaves entry i out.
// Every comparison sees the list as the sort left it.
template <class Same, class Mark> void dupmarkin(size_t n, int uniques, Same same, Mark mark)
{
    int prevmatch = 0;
    for (size_t i = 0; i < n; i++) {
        // The successor is compared before this entry is marked.
        int nextmatch = i + 1 < n && same(i, i + 1);
        int dup = prevmatch || nextmatch;
        if (dup == uniques) mark(i);
        prevmatch = nextmatch;
    }
}

// The backup test of hasbackup over any list of n entries sorted with the
// backup keys: at(i) is entry i's record, onbak(i) tells whether it is on
// the disk checked. 1 when the file at pos has a current copy further down.
int backupfound(const filerec &f, const filerec &g);
template <class At, class OnBak> int hasbackupin(size_t pos, size_t n, At at, OnBak onbak)
{
    for (size_t i = pos + 1; i < n; i++) {
        if (onbak(i)) continue;
        return backupfound(at(pos), at(i));
    }
    return 0;
}
