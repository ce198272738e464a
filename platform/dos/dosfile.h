// DOS file services: buffered streams on any drive, rename, delete, and the
// safe replacement of a file (write beside it, commit, rename over).
// Names are DOS names (drive letter optional, \ or / separators), resolved on
// the host as the drive map says.
#pragma once
#include <cstdio>

// fopen with DOS names and C modes ("rb", "r", "wb", "w", "a"...). On FAT
// drives only reading works; writing fails with DOS error 5. Returns nullptr
// and sets *err (when given) to the DOS error on failure. The stream's buffer
// is charged to the budgeted heap.
FILE *dos_fopen(const char *name, const char *mode, int *err = nullptr);

int dos_rename(const char *from, const char *to); // 56h: 0 or a DOS error
int dos_unlink(const char *name);                 // 41h: 0 or a DOS error

// Keeps the content of name under the new name bak before name is replaced:
// a rename, except for a name that is a symbolic link on a host drive, whose
// target's content is copied to bak beside the link (link and target stay, so
// the safe replacement writes through the link; a copy works across host file
// systems). *copied says which was done. 0 or a DOS error; a partial copy is
// removed.
int dos_fbackup(const char *name, const char *bak, bool *copied);

// Safe replacement: dos_fcreatetemp opens a new temporary file in the
// directory of name for binary writing; dos_fcommit flushes it to disk, closes
// it and renames it over name, only when everything succeeded. dos_fdiscard
// closes and deletes it. Both return 0 or a DOS error; the stream is gone after.
FILE *dos_fcreatetemp(const char *name, int *err = nullptr);
int dos_fcommit(FILE *fp, const char *name);
int dos_fdiscard(FILE *fp);

// The same safe replacement and .BAK keeping for a host path (UTF-8, any
// length), for a front that names its files on the host: 0 or a DOS error.
FILE *host_fcreatetemp(const char *path, int *err = nullptr);
int host_fcommit(FILE *fp, const char *path);
int host_fbackup(const char *path, const char *bak, bool *copied);
int host_unlink(const char *path);
int host_rename(const char *from, const char *to);
// 1 when something exists at path.
int host_exists(const char *path);

// Test hook: after `bytes` more bytes, every write to a file opened for
// writing fails (negative: never, the default).
void dosfile_failafter(long bytes);
