// Leaving the emulated PC, its hooks, and the window title.
#include "platform/sys/pc.h"

#include <cstdio>
#include <cstdlib>

#include "platform/dos/constate.h"
#include "platform/term/term.h"

namespace
{
pc_exithook exithook = nullptr;
}

void pc_setexithook(pc_exithook hook)
{
    exithook = hook;
}

void pc_sethotkey(pc_hotkeyfn fn)
{
    con.hotkey = fn;
}

[[noreturn]] void pc_exit(int status)
{
    if (exithook) exithook(status);
    term_restore();
    exit(status);
}

void pc_settitle(const char *title)
{
    term_settitle(title);
}

void pc_hostout(const char *text)
{
    fputs(text, stdout);
    fflush(stdout);
}

void pc_hosterr(const char *text)
{
    fputs(text, stderr);
}
