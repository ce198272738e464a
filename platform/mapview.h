// A read-only look at bytes of a file or device through a mapping instead of
// a copy: for scans of large runs (a big FAT's free count), where copying the
// bytes out costs several times the scan.
#pragma once
#include <cstddef>
#include <cstdint>

// Called with the bytes [off, off + len) of the file.
using mapscan = void (*)(const uint8_t *p, size_t len, void *ctx);

// Maps the bytes [off, off + len) of fd, hands them to scan and unmaps them.
// False when they could not be mapped, or when they could not all be read
// while scanning (the file cut short or the device gone, which the mapping
// reports as a bus error, caught here): then scan's results are void and
// the caller reads the bytes another way.
bool mapview(int fd, uint64_t off, size_t len, mapscan scan, void *ctx);
