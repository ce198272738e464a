// The catalogue limits met while a disk is read: each "Reached limit" message
// of the scan is counted, so the add-disks command knows a reading is cut short.
#pragma once

// Limit messages shown since the count was last cleared.
extern int limithits;

// Shows "Reached limit of %d <what>" with max (beep, key wait) and counts it.
void limitreached(const char *what, int max);
