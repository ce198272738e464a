// Test helper: catalogues built in memory the way indexing appends them
// (disk record, disk ID record, files in order, one entry and ID record per
// subdirectory, members right after their archive), and deep snapshots of
// the whole catalogue for comparing two of them.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "platform/heap.h"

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

// A fresh, empty catalogue with the given capacities (root entry only).
inline void fresh(uint16_t files = 400, uint16_t subdirs = 60, uint16_t disks = 20)
{
    if (cat.filetab) catrelease();
    if (!msgbuf) msgbuf = static_cast<char *>(zmalloc(msgbufsize));
    catalloc(files, subdirs, disks);
    cat.dirty = 0;
}

} // namespace catbuild
