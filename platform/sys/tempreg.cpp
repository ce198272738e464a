// The temporary files of safe replacements still open, removed by the
// handlers of signals that end the program.
#include "platform/sys/tempreg.h"

#include <unistd.h>

#include <csignal>
#include <cstring>

namespace
{

constexpr int slots = 8;
constexpr size_t pathmax = 4096;

struct tempslot {
    volatile sig_atomic_t used = 0; // set only once path is complete
    char path[pathmax] = {};
};

struct tempregistry {
    tempslot slot[slots];
    int next = 0; // the slot taken when none is free
};
tempregistry reg;

} // namespace

void tempreg_add(const char *path)
{
    size_t n = strlen(path);
    if (n >= pathmax) return;
    int at = -1;
    for (int i = 0; i < slots && at < 0; i++)
        if (!reg.slot[i].used) at = i;
    if (at < 0) at = reg.next;
    reg.next = (at + 1) % slots;
    tempslot &s = reg.slot[at];
    s.used = 0;
    memcpy(s.path, path, n + 1);
    s.used = 1;
}

void tempreg_remove(const char *path)
{
    for (tempslot &s : reg.slot)
        if (s.used && strcmp(s.path, path) == 0) s.used = 0;
}

void tempreg_unlinkall()
{
    for (tempslot &s : reg.slot)
        if (s.used) {
            unlink(s.path);
            s.used = 0;
        }
}
