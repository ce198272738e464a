// Shared by the benchmarks that build disk images: running a shell command
// and a fresh scratch folder beside the benchmark binary.
#pragma once
#include <cstdlib>
#include <string>
#include <unistd.h>

inline int sh(const std::string &cmd)
{
    return system(cmd.c_str());
}

// build/.../bench-tmp/<sub>, emptied.
inline std::string benchdir(const std::string &sub)
{
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string d = n > 0 ? std::string(exe, size_t(n)) : "./x";
    d = d.substr(0, d.rfind('/')) + "/bench-tmp" + (sub.empty() ? "" : "/" + sub);
    sh("rm -rf '" + d + "' && mkdir -p '" + d + "'");
    return d;
}
