// A file on a mounted FAT volume as a read-only stream along its cluster chain.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/drives/fatvol.h"

// A stream (a DOS mode, for reading) on the size bytes of the chain that
// starts at cluster first; the stream keeps the volume alive. nullptr and
// *err on failure.
FILE *fatfile_open(std::shared_ptr<fatvol> vol, uint32_t first, uint32_t size, const char *mode,
                   int *err);
