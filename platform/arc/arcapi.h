// The archive library's calls, reached through pointers filled the first
// time an archive is read: linked in, the library and the chain it pulls
// (XML, ICU, the shared C++ runtime) would cost every start some 4 ms.
#pragma once
#include <archive.h>
#include <archive_entry.h>

#define ZORV_ARCHIVE_CALLS(X)                                                                      \
    X(archive_entry_filetype)                                                                      \
    X(archive_entry_mtime)                                                                         \
    X(archive_entry_mtime_is_set)                                                                  \
    X(archive_entry_pathname)                                                                      \
    X(archive_entry_pathname_utf8)                                                                 \
    X(archive_entry_size)                                                                          \
    X(archive_entry_size_is_set)                                                                   \
    X(archive_format)                                                                              \
    X(archive_read_data)                                                                           \
    X(archive_read_data_skip)                                                                      \
    X(archive_read_free)                                                                           \
    X(archive_read_new)                                                                            \
    X(archive_read_next_header)                                                                    \
    X(archive_read_open2)                                                                          \
    X(archive_read_open_filename)                                                                  \
    X(archive_read_set_seek_callback)                                                              \
    X(archive_read_support_format_7zip)                                                            \
    X(archive_read_support_format_lha)                                                             \
    X(archive_read_support_format_tar)                                                             \
    X(archive_read_support_format_zip)                                                             \
    X(archive_read_support_format_zip_seekable)                                                    \
    X(archive_read_support_format_zip_streamable)

// la::archive_read_new() and so on: the library's own functions, callable
// once la_load() has said yes.
namespace la
{
#define ZORV_ARCHIVE_POINTER(f) extern decltype(&::f) f;
ZORV_ARCHIVE_CALLS(ZORV_ARCHIVE_POINTER)
#undef ZORV_ARCHIVE_POINTER
} // namespace la

// Loads the library and finds every call the first time; afterwards says
// what that gave. False when the library or one of its calls is missing.
bool la_load();
