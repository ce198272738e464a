// The link between a checksum file's entries and a catalogue's records:
// which record has which sums, entries that match nothing dropped, sums set.
#include "catalog/sumfile.h"

#include <cstring>

bool diskmatches(const disksum &s, const diskrec &d)
{
    char padded[12];
    padname(padded, d.name);
    return memcmp(s.name, padded, 11) == 0 && s.total == d.total && s.free == d.free &&
           s.files == d.files && s.subdirs == d.subdirs && s.indexed == d.indexed;
}

sumview sumlink(const catalogue &c, const sumtable &t)
{
    sumview v;
    v.file.assign(c.nf, -1);
    v.disk.assign(c.nv, -1);
    for (unsigned k = 0; k < c.nv; k++)
        for (size_t i = t.disks.size(); i-- > 0;)
            if (diskmatches(t.disks[i], c.disktab[k])) {
                v.disk[k] = int32_t(i);
                break;
            }
    if (t.files.empty()) return v;
    for (uint16_t i = 0; i < c.nf; i++) {
        if (c.filetab[i].name[0] == '\0') continue; // ID records
        auto it = t.byfile.find(filekey(c, i));
        if (it != t.byfile.end()) v.file[i] = int32_t(it->second);
    }
    return v;
}

void sumprune(const catalogue &c, sumtable *t)
{
    sumview v = sumlink(c, *t);
    std::vector<char> keepfile(t->files.size(), 0), keepdisk(t->disks.size(), 0);
    for (int32_t i : v.file)
        if (i >= 0) keepfile[size_t(i)] = 1;
    for (int32_t i : v.disk)
        if (i >= 0) keepdisk[size_t(i)] = 1;
    sumtable out;
    for (size_t i = 0; i < t->disks.size(); i++)
        if (keepdisk[i]) out.disks.push_back(std::move(t->disks[i]));
    for (size_t i = 0; i < t->files.size(); i++)
        if (keepfile[i]) {
            out.byfile.emplace(t->files[i].key, out.files.size());
            out.files.push_back(std::move(t->files[i]));
        }
    *t = std::move(out);
}

void setfilesum(sumtable *t, const std::string &key, const sums &s)
{
    auto it = t->byfile.find(key);
    if (it != t->byfile.end()) {
        t->files[it->second].s = s;
        return;
    }
    t->byfile.emplace(key, t->files.size());
    t->files.push_back(filesum{key, s});
}

void setfilesum(sumtable *t, const catalogue &c, uint16_t idx, const sums &s)
{
    setfilesum(t, filekey(c, idx), s);
}

void dropfilesum(sumtable *t, const catalogue &c, uint16_t idx)
{
    auto it = t->byfile.find(filekey(c, idx));
    if (it == t->byfile.end()) return;
    size_t at = it->second;
    t->byfile.erase(it);
    if (at + 1 != t->files.size()) {
        t->files[at] = std::move(t->files.back());
        t->byfile[t->files[at].key] = at;
    }
    t->files.pop_back();
}

disksum diskentry(const catalogue &c, uint16_t disk)
{
    const diskrec &d = c.disktab[disk];
    disksum s;
    padname(s.name, d.name);
    s.total = d.total;
    s.free = d.free;
    s.files = d.files;
    s.subdirs = d.subdirs;
    s.indexed = d.indexed;
    return s;
}

void putdisksum(sumtable *t, disksum d)
{
    for (disksum &o : t->disks)
        if (memcmp(o.name, d.name, 11) == 0 && o.total == d.total && o.free == d.free &&
            o.files == d.files && o.subdirs == d.subdirs && o.indexed == d.indexed) {
            o = std::move(d);
            return;
        }
    t->disks.push_back(std::move(d));
}

void setdisksum(sumtable *t, const catalogue &c, uint16_t disk, const std::string &image,
                bool hasimage, const sums &stored, const sums &sectors)
{
    disksum s = diskentry(c, disk);
    s.image = image;
    s.hasimage = hasimage;
    s.stored = stored;
    s.sectors = sectors;
    putdisksum(t, std::move(s));
}
