// Helpers of the key decoder tests: a pinned terminfo search path and
// feeding byte strings to a decoder.
#pragma once
#include "platform/term/keydecode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace keyfix
{

using keys = std::vector<uint16_t>;

// Pins the terminfo search path to the system database for one test: no
// TERMINFO, no ~/.terminfo.
class termenv
{
    struct saved {
        const char *name;
        std::optional<std::string> value;
    };
    std::vector<saved> vars;

  public:
    termenv()
    {
        for (const char *n : {"TERMINFO", "TERMINFO_DIRS", "HOME", "TERM"}) {
            const char *v = getenv(n);
            vars.push_back({n, v ? std::optional<std::string>(v) : std::nullopt});
        }
        unsetenv("TERMINFO");
        unsetenv("HOME");
        setenv("TERMINFO_DIRS", "/etc/terminfo:/lib/terminfo:/usr/share/terminfo", 1);
        setenv("TERM", "dumb", 1);
    }
    ~termenv()
    {
        for (const saved &s : vars) {
            if (s.value)
                setenv(s.name, s.value->c_str(), 1);
            else
                unsetenv(s.name);
        }
    }
};

inline const unsigned char *bytes(const std::string &s)
{
    return reinterpret_cast<const unsigned char *>(s.data());
}

// Feeds the chunks in turn, then lets the escape timeout run out.
inline keys decode(keydecoder *kd, const std::vector<std::string> &chunks, bool timeout = true)
{
    keys got;
    uint16_t out[512];
    for (const std::string &c : chunks) {
        int n = kd_feed(kd, bytes(c), c.size(), out, 512);
        got.insert(got.end(), out, out + n);
    }
    if (timeout) {
        int n = kd_timeout(kd, out, 512);
        got.insert(got.end(), out, out + n);
    }
    return got;
}

inline keys decode_as(const char *term, const std::vector<std::string> &chunks, bool timeout = true)
{
    keydecoder *kd = kd_new(term);
    keys got = decode(kd, chunks, timeout);
    EXPECT_FALSE(kd_pending(kd));
    kd_free(kd);
    return got;
}

// Every byte fed on its own.
inline std::vector<std::string> onebyone(const std::string &s)
{
    std::vector<std::string> v;
    for (char c : s)
        v.push_back(std::string(1, c));
    return v;
}

struct keycase {
    const char *what;
    std::string in;
    keys want;
    bool open = false; // what follows could still change the last key
};

} // namespace keyfix
