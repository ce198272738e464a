// The preparations of the backups, duplicates and uniques reports: the
// records they choose and the order they put them in.
#pragma once
#include <cstdint>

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
