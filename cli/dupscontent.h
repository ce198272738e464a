// Duplicates and uniques by content (the checksum files' sums).
#pragma once
#include "cli/context.h"

// dups --content (uniques 0) or uniques --content (1): the exit status.
int rundupscontent(clictx &ctx, int uniques);
