// The drive-readiness check: 0 when the drive of path is ready, 1 after the user gave up.
#pragma once

int readychk(const char *path);

// The same check without the retry question: 0 ready, 1 after the DOS
// error's message (for callers that have nobody to ask).
int readyonce(const char *path);
