// The decoder process: one per program run, sandboxed, decoding the image
// files that no library is trusted with into memory disks.
#pragma once
#include <cstdint>
#include <string>
#include <sys/types.h>

#include "platform/drives/memdisk.h"

// Returned when no decoder claims the image.
constexpr int sandbox_notmine = 1;

// The largest medium a decoder may hand back.
constexpr uint64_t sandbox_maxbytes = 64u << 20;

// Decodes the image open on fd (read-only; the descriptor is lent, not
// taken) in the decoder process, starting it on first use and again after
// it died: 0 with *out filled, sandbox_notmine, or an absolute-read error
// code (0207h when a decoder claims the image but cannot read it, and when
// the process crashes, hits a limit or stalls). With mayplan false the
// caller knows no decoder answers with a plan (flux images): the image is
// not read here meanwhile.
int sandbox_decode(int fd, memdisk *out, bool mayplan = true);

// Ends the decoder process (it starts again on the next use).
void sandbox_end();

// The running decoder's process id, or 0.
pid_t sandbox_pid();

// The longest one request may take before the decoder is ended as stalled.
extern unsigned sandbox_timeoutms;

// Test-only requests. The decoder keeps fd until its next request (so its
// descriptors can be seen from outside): 0, or 0207h when it failed.
int sandbox_testhold(int fd);
// The decoder opens path by name and reads 128 bytes of it into *got, with
// fd (or nothing: -1) lent as the request's image: 0, or 0207h once the
// decoder has been ended for it.
int sandbox_testopen(const char *path, int fd, std::string *got);
// The decoder answers a plan of the image on fd whose last sector lies past
// the file's end: 0207h, and the decoder is ended for it.
int sandbox_testplan(int fd);
// The decoder spins until it is ended as stalled: 0207h.
int sandbox_testspin();
