// Test helper: the records indexing should make for an image, from what
// mdir -/ -a and mattrib -/ say about it, and the records it made, both as
// "dir\NAME.EXT size date time" lines ("dir\" alone for an ID record).
#pragma once
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "tests/fixtures/images.h"

namespace mdirwant
{

inline std::string backslashes(std::string p)
{
    for (auto &c : p)
        if (c == '/') c = '\\';
    return p;
}

// "NAME    EXT" as NAME.EXT.
inline std::string dotted(const std::string &e11)
{
    std::string base = e11.substr(0, 8), ext = e11.substr(8);
    base.erase(base.find_last_not_of(' ') + 1);
    ext.erase(ext.find_last_not_of(' ') + 1);
    return ext.empty() ? base : base + "." + ext;
}

// Entries mattrib marks hidden or system, as "/DIR/NAME.EXT".
inline std::set<std::string> hiddenorsystem(const std::string &img)
{
    std::set<std::string> out;
    std::istringstream in(fx::output("MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null mattrib -/ -i " +
                                     fx::q(img) + " :: 2>/dev/null"));
    std::string line;
    while (std::getline(in, line)) {
        size_t at = line.find("::");
        if (at == std::string::npos) continue;
        std::string flags = line.substr(0, at);
        if (flags.find('H') != std::string::npos || flags.find('S') != std::string::npos)
            out.insert(line.substr(at + 2));
    }
    return out;
}

// mdir lists a directory whole before the directories below it, which is
// the order of the walk once subdirectory entries give way to ID records.
inline std::vector<std::string> expected(const std::string &img)
{
    std::set<std::string> hidden = hiddenorsystem(img);
    std::vector<std::string> out;
    for (const fx::mdirlist &d : fx::mdir_tree(img)) {
        std::string dir = d.path.substr(2); // "/SUB", "/" for the root
        if (dir == "/") dir = "";
        bool skip = false;
        for (auto &h : hidden)
            if (dir == h || dir.rfind(h + "/", 0) == 0) skip = true;
        if (skip) continue;
        if (!dir.empty()) out.push_back(backslashes(dir) + "\\");
        for (const fx::mentry &e : d.entries) {
            std::string n = dotted(e.name);
            if (e.dir || hidden.count(dir + "/" + n)) continue;
            out.push_back(backslashes(dir) + "\\" + n + " " + std::to_string(e.size) + " " +
                          e.date + " " + e.hhmm);
        }
    }
    return out;
}

// The records of disk k that are not archive members.
inline std::vector<std::string> made(unsigned k)
{
    std::vector<std::string> out;
    for (unsigned i = 0; i < cat.nf; i++) {
        const filerec &r = cat.filetab[i];
        if (r.disk != k) continue;
        std::string dir = r.sub ? cat.subpath[r.sub] : "";
        if (!*r.name && std::string(r.ext) == "ID") {
            if (r.sub) out.push_back(dir + "\\");
            continue;
        }
        // mdir gives the hour without a leading zero ("9:05").
        char stamp[40];
        snprintf(stamp, sizeof stamp, " %u %04d-%02d-%02d %d:%02d", r.size, 1980 + (r.date >> 9),
                 (r.date >> 5) & 15, r.date & 31, r.time >> 11, (r.time >> 5) & 63);
        out.push_back(dir + "\\" + r.name + (*r.ext ? std::string(".") + r.ext : "") + stamp);
    }
    return out;
}

inline std::string join(const std::vector<std::string> &v)
{
    std::string s;
    for (auto &l : v)
        s += l + "\n";
    return s;
}

} // namespace mdirwant
