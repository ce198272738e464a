// The host's own files and standard streams for a front that works outside
// the emulated PC's drives: host paths (UTF-8, any length) opened for
// reading, folder listings, and standard output and error, optionally
// converted from code page 437 to UTF-8 as the screen shows the characters.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// A host file opened for binary reading (a stream of the DOS file services,
// its buffer charged to the budgeted heap), or nullptr with *err set to the
// DOS error.
FILE *host_fopenread(const char *path, int *err = nullptr);

// The first bytes of the host file at path (at most most of them) read
// straight into the room room(arg, size) gives (nullptr: none), without a
// stream, so that several files may be read at once on several threads.
// *n is the bytes read. False when the file cannot be opened or read, is a
// folder, or no room was given.
bool host_readfile(const char *path, size_t most, void *(*room)(void *arg, size_t size), void *arg,
                   size_t *n);

// The size of the host file at path. False when it cannot be had or path is
// a folder.
bool host_filesize(const char *path, size_t *size);

// 1 when path names a folder, 0 when not (or it does not exist).
int host_isdir(const char *path);

// The names in a folder (not . and ..), sorted by their bytes. False when
// the folder cannot be read.
bool host_listdir(const char *path, std::vector<std::string> *names);

// How a host stream shows the bytes written to it.
enum hostconv {
    hc_bytes = 0, // unchanged
    hc_cp437 = 1, // code page 437 to UTF-8; control bytes as the screen's glyphs,
                  // except line feed (a line end); carriage return is dropped
    hc_keepff = 2 // with hc_cp437: a form feed passes as a page break
};

// Buffered streams onto the host's standard output and error (fd 1 and 2),
// converting as conv (hostconv bits) says. The same stream for the same
// descriptor and conversion on every call.
FILE *host_stdout(int conv);
FILE *host_stderr(int conv);

// 1 when the host descriptor (1 or 2) is a terminal.
int host_isatty(int fd);

// The UTF-8 form of one code page 437 byte as the screen shows it (0 as a
// blank, 1..31 and 127 as the PC's graphic characters), into out (at least 4
// bytes). Returns the bytes written.
int host_cp437utf8(unsigned char c, char *out);
