// Buffered streams the DOS file services hand out: a small raw-I/O object
// under a stdio stream, with DOS text-mode translation and the write-failure
// test hook.
#pragma once
#include <cstdint>
#include <cstdio>
#include <sys/types.h>

// What a stream reads from and writes to. Each call returns what read(2),
// write(2) and lseek(2) would (-1 with errno on failure).
struct rawio {
    virtual ~rawio() = default;
    virtual ssize_t read(void *buf, size_t n) = 0;
    virtual ssize_t write(const void *buf, size_t n) = 0;
    virtual int64_t seek(int64_t off, int whence) = 0;
    virtual int close() = 0;
    virtual int fd() const { return -1; } // the host descriptor, when there is one
};

// A raw I/O object over a host descriptor (closed with it).
rawio *fdio_new(int fd);

// Wraps io (taken over; freed at fclose) in a stream opened with the DOS/C
// mode: 'b' binary, otherwise text (CR LF <-> LF, Ctrl-Z ends a text read).
// The stream buffer (4096 bytes for reading, 16384 for a stream that writes)
// is charged to the budgeted heap. nullptr and *err (DOS error 8) when the
// buffer cannot be had.
FILE *dos_stream(rawio *io, const char *mode, int *err);

// Closes every stream dos_stream handed out that is still open, as DOS
// closes a program's files when it ends.
void dos_closeall();

// Parses a C mode: the open(2) flags it stands for. False for a bad mode.
bool dos_modeflags(const char *mode, int *flags);

// The DOS error for an errno value.
int dos_errno(int e);
