// The registry of probe programs and their start.
#include "tests/harness/probe.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>

namespace
{

// Keeps the probes in a map by name, filled by probe's constructor and searched by probe_child, so
// a probe must be registered before main asks for it.
std::map<std::string, probefn> &probes()
{
    // Built on first use, so registration works in whatever order static objects are constructed.
    static std::map<std::string, probefn> m;
    return m;
}

} // namespace

probe::probe(const char *name, probefn fn)
{
    probes()[name] = fn;
}

std::string probe_binary()
{
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = '\0';
    return buf;
}

bool probe_child(int *rc)
{
    const char *name = getenv(probevar);
    if (!name) return false;
    auto it = probes().find(name);
    unsetenv(probevar);
    *rc = it == probes().end() ? 127 : it->second();
    return true;
}
