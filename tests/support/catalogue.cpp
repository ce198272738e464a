// Catalogues for tests: rows appended to the tables, disks built the way
// indexing builds them, snapshots taken, encoded and put back.
#include "tests/support/catalogue.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "console/msgbuf.h"
#include "platform/sys/heap.h"
#include "tests/support/files.h"

namespace catfix
{

namespace
{

// Keeps null as null, so a record without a comment stays distinct from one with an empty comment.
char *dup(const char *s)
{
    return s ? zstrdup(s) : nullptr;
}

} // namespace

// Appends at row nv and counts it. The tables must already be allocated with room for the row. The
// reference points into the table, so later changes through it change the catalogue.
diskrec &addvol(const vol &v)
{
    diskrec &d = cat.disktab[cat.nv++];
    // Clears whatever an earlier use left in the row before the fields are set.
    d = diskrec{};
    snprintf(d.name, sizeof d.name, "%s", v.name);
    d.total = v.total;
    d.free = v.free;
    d.files = v.files;
    d.subdirs = v.subdirs;
    d.indexed = v.indexed;
    d.bootable = v.bootable;
    return d;
}

void addsub(uint16_t disk, const char *path)
{
    // Both arrays share one row number, so ns may only advance with the second store.
    cat.subdisk[cat.ns] = disk;
    cat.subpath[cat.ns++] = zstrdup(path);
}

filerec &addfile(const file &f)
{
    filerec &r = cat.filetab[cat.nf++];
    r = filerec{};
    snprintf(r.name, sizeof r.name, "%s", f.name);
    snprintf(r.ext, sizeof r.ext, "%s", f.ext);
    r.size = f.size;
    r.date = f.date;
    r.time = f.time;
    r.disk = f.disk;
    r.sub = f.sub;
    // The texts are copied, so the caller's strings need not outlive the call.
    r.comment = dup(f.comment);
    r.category = dup(f.category);
    return r;
}

// Rows keep the order given. The disk and sub numbers are stored as they are, so they count from
// the start of the tables, not from the first row added here.
void build(const std::vector<vol> &vols, const std::vector<sub> &subs,
           const std::vector<file> &files)
{
    for (const vol &v : vols)
        addvol(v);
    for (const sub &s : subs)
        addsub(s.disk, s.path);
    for (const file &f : files)
        addfile(f);
}

// Opens a disk whose row is filled but not yet counted. Until done(), cat.nv is this disk's own
// number, which rec() and dir() rely on, so one disk must be finished before the next is begun.
disk::disk(const char *label, uint32_t total, uint32_t free)
{
    char name[12];
    // Pads the label with blanks to 11 characters, which with the terminator fills the buffer;
    // longer labels are cut.
    snprintf(name, sizeof name, "%-11.11s", label);
    // The date is in DOS packed form, years counted from 1980: 8, 7, 1 is July 1, 1988.
    addvol({name, total, free, 0, 0, (8 << 9) | (7 << 5) | 1, 0});
    cat.nv--; // counted in by done()
    firstnf = cat.nf;
    firstns = cat.ns;
    // The root's ID record, under subdirectory 0. It comes after firstnf is taken, so done()
    // counts it.
    rec("", "ID", 0);
}

disk &disk::file(const char *name, const char *ext, uint32_t size, uint16_t date,
                 const char *comment, const char *category)
{
    rec(name, ext, cursub, size, date, comment, category);
    // An archive's row number is kept so that following member() calls can refer to it.
    for (const char *kind : {"ARC", "ZIP", "LZH"})
        if (strcmp(ext, kind) == 0) lastarc = static_cast<uint16_t>(cat.nf - 1);
    return *this;
}

// For a member, sub holds the file row of its archive instead of a subdirectory, and the arcmember
// bit in disk marks that meaning. An archive must have been added with file() first.
disk &disk::member(const char *name, const char *ext, uint32_t size, uint16_t date,
                   const char *comment, const char *category)
{
    filerec &r = rec(name, ext, lastarc, size, date, comment, category);
    r.disk |= arcmember;
    return *this;
}

disk &disk::dir(const char *path, const char *comment)
{
    // Taken before addsub() advances ns, so it is the new path's row; later file() calls land
    // there.
    cursub = cat.ns;
    addsub(cat.nv, path);
    rec("", "ID", cursub, 0, 0, comment);
    return *this;
}

void disk::done(char bootable)
{
    diskrec &d = cat.disktab[cat.nv];
    d.subdirs = static_cast<uint16_t>(cat.ns - firstns);
    // Each dir() added one ID record, which is taken off again; the root's stays in. Two
    // directories and five files make 8 records, so files becomes 6.
    d.files = static_cast<uint16_t>(cat.nf - firstnf - d.subdirs);
    d.bootable = bootable;
    cat.nv++;
}

filerec &disk::rec(const char *name, const char *ext, uint16_t sub, uint32_t size, uint16_t date,
                   const char *comment, const char *category)
{
    // The time is made from the low 16 bits of the size, so it is repeatable: 70000 gives 4464.
    uint16_t time = static_cast<uint16_t>(size & 0xFFFF);
    return addfile({name, ext, size, date, time, cat.nv, sub, comment, category});
}

// Copies everything into strings, so the snapshot stays valid after the catalogue is released. The
// two flags keep null texts apart from empty ones.
snapshot take()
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
    // Row 0 is reported under disk 0 whatever subdisk[0] holds.
    for (unsigned j = 0; j < cat.ns; j++)
        s.subdirs.emplace_back(j ? cat.subdisk[j] : 0, cat.subpath[j] ? cat.subpath[j] : "(null)");
    return s;
}

// One line per row: a tag, then the fields in the order decode() reads them. Texts must hold
// neither a newline nor the separator, or the line would split differently on reading.
std::string encode(const snapshot &s)
{
    std::ostringstream f;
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
    return f.str();
}

// The inverse of encode(). A line with too few fields or a bad number throws from at() or stoul().
snapshot decode(const std::string &text)
{
    snapshot s;
    std::istringstream f(text);
    std::string line;
    while (std::getline(f, line)) {
        std::vector<std::string> v;
        std::stringstream in(line);
        std::string field;
        while (std::getline(in, field, '\x1f'))
            v.push_back(field);
        if (line.empty()) continue;
        // getline yields no field after a final separator, so an empty last field, such as an
        // empty path, is added by hand.
        if (line.back() == '\x1f') v.push_back("");
        auto n = [&](size_t i) { return static_cast<uint32_t>(std::stoul(v.at(i))); };
        auto n16 = [&](size_t i) { return static_cast<uint16_t>(n(i)); };
        if (v[0] == "D")
            s.disks.push_back(
                {v.at(1), n(2), n(3), n16(4), n16(5), n16(6), static_cast<char>(n(7))});
        else if (v[0] == "S")
            s.subdirs.emplace_back(n16(1), v.at(2));
        else if (v[0] == "F")
            s.files.push_back({v.at(1), v.at(2), v.at(3), v.at(4), n(5) != 0, n(6) != 0, n16(7),
                               n16(8), n16(9), n16(10), n(11)});
    }
    return s;
}

void save(const snapshot &s, const std::string &path)
{
    support::writefile(path, encode(s));
}

snapshot load(const std::string &path)
{
    return decode(support::readfile(path));
}

// Releases an existing catalogue before allocating, and clears dirty so that the new one starts as
// unchanged.
void fresh(uint16_t files, uint16_t subdirs, uint16_t disks)
{
    if (cat.filetab) catrelease();
    msgalloc();
    catalloc(files, subdirs, disks);
    cat.dirty = 0;
}

void restore(const snapshot &s)
{
    fresh();
    for (auto &d : s.disks)
        addvol({d.name.c_str(), d.total, d.free, d.files, d.subdirs, d.indexed, d.bootable});
    // Starts at 1, leaving row 0 to fresh(); adding it again would shift the rows that the files'
    // sub numbers refer to.
    for (size_t j = 1; j < s.subdirs.size(); j++)
        addsub(s.subdirs[j].first, s.subdirs[j].second.c_str());
    for (auto &f : s.files)
        addfile({f.name.c_str(), f.ext.c_str(), f.size, f.date, f.time, f.disk, f.sub,
                 f.hascomment ? f.comment.c_str() : nullptr,
                 f.hascategory ? f.category.c_str() : nullptr});
}

} // namespace catfix
