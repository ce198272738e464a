// Test helper: the members of a .ZIP or .LZH archive as zipinfo, bsdtar and
// lhasa list them, parsed from their output, for the member records to be
// checked against.
#pragma once
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/shell.h"

namespace pklist
{

// One listed member; a field the lister does not show is -1.
struct listed {
    std::string path;
    bool dir = false;
    uint64_t size = 0;
    int year = -1, month = -1, day = -1, hour = -1, min = -1, sec = -1;
};

inline int monthof(const std::string &m)
{
    static const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int k = 0; k < 12; k++)
        if (m == months[k]) return k + 1;
    return -1;
}

// "Mar  5  2024" or "Dec 19 10:17", as ls-style listers show a stamp.
inline void lsstamp(listed &m, const std::string &mon, int day, const std::string &yt)
{
    m.month = monthof(mon);
    m.day = day;
    if (yt.find(':') != std::string::npos)
        sscanf(yt.c_str(), "%d:%d", &m.hour, &m.min);
    else
        m.year = std::stoi(yt);
}

// What follows the first n blank-separated fields of a line.
inline std::string rest(const std::string &line, int n)
{
    size_t i = 0;
    for (int k = 0; k < n; k++) {
        i = line.find_first_not_of(' ', i);
        i = line.find(' ', i);
        if (i == std::string::npos) return "";
    }
    return line.substr(i + 1);
}

// zipinfo -T: "-rw-r--r--  3.0 unx  6 tx stor 20240305.142210 docs/Long File Name.txt".
inline std::vector<listed> zipinfo(const std::string &path, std::vector<std::string> *methods)
{
    std::vector<listed> out;
    std::istringstream in(support::output("zipinfo -T " + support::q(path)));
    std::string line;
    while (std::getline(in, line)) {
        char perms[32], ver[16], os[16], type[16], method[16];
        unsigned long long size;
        int ymd, hms;
        if (sscanf(line.c_str(), "%31s %15s %15s %llu %15s %15s %8d.%6d", perms, ver, os, &size,
                   type, method, &ymd, &hms) != 8)
            continue;
        listed m;
        m.path = rest(line, 7);
        m.dir = perms[0] == 'd';
        m.size = size;
        m.year = ymd / 10000, m.month = ymd / 100 % 100, m.day = ymd % 100;
        m.hour = hms / 10000, m.min = hms / 100 % 100, m.sec = hms % 100;
        if (methods) methods->push_back(method);
        out.push_back(m);
    }
    return out;
}

// bsdtar -tv: "-rw-r--r--  0 0      0           6 Mar  5  2024 docs/Long File Name.txt".
inline std::vector<listed> bsdtar(const std::string &path)
{
    std::vector<listed> out;
    std::istringstream in(support::output("bsdtar -tvf " + support::q(path) + " 2>/dev/null"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string perms, links, uid, gid, mon, yt;
        unsigned long long size;
        int day;
        if (!(f >> perms >> links >> uid >> gid >> size >> mon >> day >> yt)) continue;
        listed m;
        m.path = rest(line, 8);
        m.dir = perms[0] == 'd';
        m.size = size;
        lsstamp(m, mon, day, yt);
        out.push_back(m);
    }
    return out;
}

// lhasa v: "[generic]  10  10 100.0% -lh0- 7b2c Feb  3  1991 level0.txt"; the
// fields before the packed size vary with the header's system.
inline std::vector<listed> lhasa(const std::string &path)
{
    std::vector<listed> out;
    std::istringstream in(support::output("lhasa v " + support::q(path)));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::vector<std::string> w;
        std::string word;
        while (f >> word)
            w.push_back(word);
        size_t k = 0;
        while (k < w.size() && !(w[k].size() == 5 && w[k][0] == '-' && w[k][4] == '-'))
            k++;
        if (k < 3 || k + 5 > w.size()) continue;
        listed m;
        m.size = std::stoull(w[k - 2]);
        lsstamp(m, w[k + 2], std::stoi(w[k + 3]), w[k + 4]);
        m.path = rest(line, static_cast<int>(k + 5));
        m.dir = w[k] == "-lhd-";
        out.push_back(m);
    }
    return out;
}

} // namespace pklist
