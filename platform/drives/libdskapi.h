// The disk-image library's declarations, with the one header it forgets and
// our stricter warnings silenced for its text only.
#pragma once
#include <cstddef>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#include <libdsk.h>
#pragma GCC diagnostic pop
