// The decoder process's seccomp filter.
#pragma once
#include <cstdint>

// Forbids new privileges and loads the filter: from then on the process may
// read and write the descriptors it holds, send and receive only on
// sockfd, stat no name but the one at imagename, and map memory only at or above floor (the sealed
// page holding that name lies below it). Every open waits for the holder of the returned listener
// descriptor to answer it. Anything else ends the process. -1 when the filter could not be loaded.
int sb_seal(int sockfd, const char *imagename, uintptr_t floor);
