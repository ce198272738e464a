// The temporary files of safe replacements still open, so that a signal that
// ends the program can remove them on the way out.
#pragma once

// Notes a temporary file by its host path (a few are held; the oldest note
// gives way when all are in use).
void tempreg_add(const char *path);

// Forgets a temporary file once it is committed or discarded.
void tempreg_remove(const char *path);

// Removes every noted file. Async-signal-safe.
void tempreg_unlinkall();
