// Test helper: catalogues built in memory the way indexing appends them
// (disk record, disk ID record, files in order, one entry and ID record per
// subdirectory, members right after their archive), and deep snapshots of
// the whole catalogue for comparing two of them.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "platform/heap.h"
#include "console/msgbuf.h"

namespace catbuild
{

// Appends one disk at cat.nv; records go to the directory last entered.
struct disk {
    uint16_t cursub = 0;
    uint16_t lastarc = 0;
    uint16_t firstnf = 0, firstns = 0;

    explicit disk(const char *label, uint32_t total = 362496, uint32_t free = 1024)
    {
        diskrec &d = cat.disktab[cat.nv];
        d = diskrec{};
        snprintf(d.name, sizeof d.name, "%-11.11s", label);
        d.total = total;
        d.free = free;
        d.indexed = (8 << 9) | (7 << 5) | 1;
        firstnf = cat.nf;
        firstns = cat.ns;
        rec("", "ID", 0);
    }
    // A file of the current directory (an .ARC file becomes the archive that
    // following members belong to).
    disk &file(const char *name, const char *ext, uint32_t size = 100, uint16_t date = 0x1021,
               const char *comment = nullptr, const char *category = nullptr)
    {
        filerec &r = rec(name, ext, cursub, size, date);
        if (comment) r.comment = zstrdup(comment);
        if (category) r.category = zstrdup(category);
        if (strcmp(ext, "ARC") == 0) lastarc = static_cast<uint16_t>(cat.nf - 1);
        return *this;
    }
    disk &member(const char *name, const char *ext, uint32_t size = 50, uint16_t date = 0x1021,
                 const char *comment = nullptr, const char *category = nullptr)
    {
        filerec &r = rec(name, ext, lastarc, size, date);
        r.disk |= arcmember;
        if (comment) r.comment = zstrdup(comment);
        if (category) r.category = zstrdup(category);
        return *this;
    }
    // Enters subdirectory path (from the root, e.g. "\\UTIL\\ARC").
    disk &dir(const char *path, const char *comment = nullptr)
    {
        cat.subpath[cat.ns] = zstrdup(path);
        cat.subdisk[cat.ns] = cat.nv;
        cursub = cat.ns++;
        filerec &r = rec("", "ID", cursub);
        if (comment) r.comment = zstrdup(comment);
        return *this;
    }
    // Counts the disk in, as the add-disks command does after the scan.
    void done(char bootable = 'N')
    {
        diskrec &d = cat.disktab[cat.nv];
        d.subdirs = static_cast<uint16_t>(cat.ns - firstns);
        d.files = static_cast<uint16_t>(cat.nf - firstnf - d.subdirs);
        d.bootable = bootable;
        cat.nv++;
    }

  private:
    filerec &rec(const char *name, const char *ext, uint16_t sub, uint32_t size = 0,
                 uint16_t date = 0)
    {
        filerec &r = cat.filetab[cat.nf++];
        r = filerec{};
        snprintf(r.name, sizeof r.name, "%s", name);
        snprintf(r.ext, sizeof r.ext, "%s", ext);
        r.size = size;
        r.date = date;
        r.time = static_cast<uint16_t>(size & 0xFFFF);
        r.disk = cat.nv;
        r.sub = sub;
        return r;
    }
};

// Everything stored in the catalogue, texts by value.
struct snapshot {
    struct file {
        std::string name, ext, comment, category;
        bool hascomment, hascategory;
        uint16_t date, time, disk, sub;
        uint32_t size;
        bool operator==(const file &) const = default;
    };
    struct vol {
        std::string name;
        uint32_t total, free;
        uint16_t files, subdirs, indexed;
        char bootable;
        bool operator==(const vol &) const = default;
    };
    std::vector<vol> disks;
    std::vector<file> files;
    std::vector<std::pair<uint16_t, std::string>> subdirs;
    bool operator==(const snapshot &) const = default;
};

inline snapshot take()
{
    snapshot s;
    for (unsigned i = 0; i < cat.nv; i++) {
        const diskrec &d = cat.disktab[i];
        s.disks.push_back({d.name, d.total, d.free, d.files, d.subdirs, d.indexed, d.bootable});
    }
    for (unsigned i = 0; i < cat.nf; i++) {
        const filerec &f = cat.filetab[i];
        s.files.push_back({f.name, f.ext, f.comment ? f.comment : "", f.category ? f.category : "",
                           f.comment != nullptr, f.category != nullptr, f.date, f.time, f.disk,
                           f.sub, f.size});
    }
    for (unsigned j = 0; j < cat.ns; j++)
        s.subdirs.emplace_back(j ? cat.subdisk[j] : 0, cat.subpath[j] ? cat.subpath[j] : "(null)");
    return s;
}

// Writes a snapshot as lines of fields separated by 0x1F (texts hold no such
// byte), for a forked child to hand its catalogue back.
inline void save(const snapshot &s, const std::string &path)
{
    std::ofstream f(path, std::ios::binary);
    const char u = '\x1f';
    for (auto &d : s.disks)
        f << "D" << u << d.name << u << d.total << u << d.free << u << d.files << u << d.subdirs
          << u << d.indexed << u << static_cast<int>(d.bootable) << "\n";
    for (auto &p : s.subdirs)
        f << "S" << u << p.first << u << p.second << "\n";
    for (auto &r : s.files)
        f << "F" << u << r.name << u << r.ext << u << r.comment << u << r.category << u
          << r.hascomment << u << r.hascategory << u << r.date << u << r.time << u << r.disk << u
          << r.sub << u << r.size << "\n";
}

inline snapshot load(const std::string &path)
{
    snapshot s;
    std::ifstream f(path, std::ios::binary);
    std::string line;
    while (std::getline(f, line)) {
        std::vector<std::string> v;
        std::stringstream in(line);
        std::string field;
        while (std::getline(in, field, '\x1f'))
            v.push_back(field);
        if (line.back() == '\x1f') v.push_back("");
        auto n = [&](size_t i) { return static_cast<uint32_t>(std::stoul(v.at(i))); };
        if (v[0] == "D")
            s.disks.push_back({v.at(1), n(2), n(3), static_cast<uint16_t>(n(4)),
                               static_cast<uint16_t>(n(5)), static_cast<uint16_t>(n(6)),
                               static_cast<char>(n(7))});
        else if (v[0] == "S")
            s.subdirs.emplace_back(static_cast<uint16_t>(n(1)), v.at(2));
        else if (v[0] == "F")
            s.files.push_back({v.at(1), v.at(2), v.at(3), v.at(4), n(5) != 0, n(6) != 0,
                               static_cast<uint16_t>(n(7)), static_cast<uint16_t>(n(8)),
                               static_cast<uint16_t>(n(9)), static_cast<uint16_t>(n(10)), n(11)});
    }
    return s;
}

// A fresh, empty catalogue with the given capacities (root entry only).
inline void fresh(uint16_t files = 400, uint16_t subdirs = 60, uint16_t disks = 20)
{
    if (cat.filetab) catrelease();
    if (!msgbuf) msgbuf = static_cast<char *>(zmalloc(msgbufsize));
    catalloc(files, subdirs, disks);
    cat.dirty = 0;
}

// Puts a snapshot into a fresh catalogue of this process.
inline void restore(const snapshot &s)
{
    fresh();
    for (auto &d : s.disks) {
        diskrec &r = cat.disktab[cat.nv++];
        snprintf(r.name, sizeof r.name, "%s", d.name.c_str());
        r.total = d.total;
        r.free = d.free;
        r.files = d.files;
        r.subdirs = d.subdirs;
        r.indexed = d.indexed;
        r.bootable = d.bootable;
    }
    for (size_t j = 1; j < s.subdirs.size(); j++) {
        cat.subdisk[cat.ns] = s.subdirs[j].first;
        cat.subpath[cat.ns++] = zstrdup(s.subdirs[j].second.c_str());
    }
    for (auto &f : s.files) {
        filerec &r = cat.filetab[cat.nf++];
        snprintf(r.name, sizeof r.name, "%s", f.name.c_str());
        snprintf(r.ext, sizeof r.ext, "%s", f.ext.c_str());
        r.date = f.date;
        r.time = f.time;
        r.size = f.size;
        r.disk = f.disk;
        r.sub = f.sub;
        r.comment = f.hascomment ? zstrdup(f.comment.c_str()) : nullptr;
        r.category = f.hascategory ? zstrdup(f.category.c_str()) : nullptr;
    }
}

} // namespace catbuild
