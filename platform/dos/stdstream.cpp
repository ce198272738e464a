// The emulated standard output: an unbuffered text stream into the console,
// LF written as CR LF as a DOS C library's text stream does.
#include <cstdio>

#include "platform/video/ansi.h"
#include "platform/dos/conio.h"
#include "platform/video/vstate.h"

namespace
{

FILE *stream = nullptr;

ssize_t conwrite(void *, const char *buf, size_t n)
{
    dos_breakcheck();
    for (size_t i = 0; i < n; i++) {
        if (buf[i] == '\n') ansi_put('\r');
        ansi_put(static_cast<uint8_t>(buf[i]));
    }
    video_tick();
    return static_cast<ssize_t>(n);
}

} // namespace

FILE *dos_stdout()
{
    if (!stream) {
        cookie_io_functions_t fns{};
        fns.write = conwrite;
        stream = fopencookie(nullptr, "w", fns);
        if (stream) setvbuf(stream, nullptr, _IONBF, 0);
    }
    return stream;
}
