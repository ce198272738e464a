// Test helpers for the database file: a small catalogue of two disks with
// subdirectories, an .ARC member, comments and categories; an encoder that
// lays the same data out field by field as the file format says; and the
// catalogue written to and read from memory.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/database.h"
#include "platform/sys/heap.h"
#include "tests/support/catalogue.h"
#include "tests/support/files.h"

namespace dbfix
{

using vol = catfix::vol;
using sub = catfix::sub;
using file = catfix::file;

// Two disks: WORK with \UTIL holding an archive and its member, GAMES with
// \SAVE and \SAVE\OLD.
inline const std::vector<vol> vols = {
    {"WORK       ", 362496, 1024, 5, 1, (8 << 9) | (6 << 5) | 30, 'Y'},
    {"GAMES      ", 737280, 20480, 6, 2, (8 << 9) | (7 << 5) | 1, 'N'},
};
inline const std::vector<sub> subs = {
    {0, "\\UTIL"},
    {1, "\\SAVE"},
    {1, "\\SAVE\\OLD"},
};
inline const std::vector<file> files = {
    {"", "ID", 0, 0, 0, 0, 0, "Work disk", "Business"},
    {"COMMAND", "COM", 25307, 0x1021, 0x6000, 0, 0, nullptr, nullptr},
    {"", "ID", 0, 0, 0, 0, 1, "Tools", nullptr},
    {"TOOLS", "ARC", 5000, 0x10A1, 0x5A2B, 0, 1, "Archive of tools", "Utilities"},
    {"ARCE", "COM", 3000, 0x0F21, 0x1111, 0x8000, 3, nullptr, "Utilities"},
    {"", "ID", 0, 0, 0, 1, 0, nullptr, "Games"},
    {"ROGUE", "EXE", 120000, 0x0E6C, 0x7BCD, 1, 0,
     "Dungeon crawl, the comment being sixty-four characters long ....", "Games"},
    {"", "ID", 0, 0, 0, 1, 2, nullptr, nullptr},
    {"SAVE1", "DAT", 2048, 0x1101, 0x0001, 1, 2, "First save", nullptr},
    {"", "ID", 0, 0, 0, 1, 3, nullptr, nullptr},
    {"OLD", "", 7, 0x1102, 0x0002, 1, 3, nullptr, "Archive"},
};

// Puts the two disks into the (allocated, empty) catalogue.
inline void build()
{
    catfix::build(vols, subs, files);
}

// Bytes of a file, appended field by field.
struct bytes {
    std::string b;
    void line(const std::string &s) { b += s + "\n"; }
    void w16(uint16_t v) { b += char(v & 0xFF), b += char(v >> 8); }
    void w32(uint32_t v) { w16(uint16_t(v)), w16(uint16_t(v >> 16)); }
    void raw(const char *s, size_t n) { b.append(s, n); }
    void fixed(const char *s, size_t n) // NUL-padded field of n bytes
    {
        std::string f(s);
        f.resize(n, '\0');
        b += f;
    }
    void text(const char *s) // marker and text, or a blank
    {
        if (s)
            b += "C", line(s);
        else
            b += " ";
    }
};

// The file the format gives for the two disks; version "1..." files carry no
// category markers. Without categories, every category marker is a blank (the
// two disks as read from a version 1.x file).
inline std::string expected(const char *version = "3.37", bool categories = true)
{
    bytes out;
    out.line("ZORVELIN");
    out.line(version);
    out.w16(uint16_t(vols.size()));
    out.w16(uint16_t(subs.size() + 1));
    out.w16(uint16_t(files.size()));
    for (const vol &v : vols) {
        out.raw(v.name, 11);
        out.w32(v.total), out.w32(v.free);
        out.w16(v.files), out.w16(v.subdirs), out.w16(v.indexed);
        out.raw(&v.bootable, 1);
    }
    out.w16(0), out.line("Root");
    for (const sub &s : subs)
        out.w16(s.disk), out.line(s.path);
    for (const file &f : files) {
        out.fixed(f.name, 9), out.fixed(f.ext, 4);
        out.w16(f.date), out.w16(f.time), out.w32(f.size), out.w16(f.disk), out.w16(f.sub);
        out.text(f.comment);
        if (version[0] != '1') out.text(categories ? f.category : nullptr);
    }
    return out.b;
}

// The catalogue as writedb writes it.
inline std::string written()
{
    char *buf = nullptr;
    size_t n = 0;
    FILE *fp = open_memstream(&buf, &n);
    int rc = writedb(fp);
    fclose(fp);
    std::string s = rc == 0 ? std::string(buf, n) : std::string("(write failed)");
    free(buf);
    return s;
}

// readdb over the bytes, into the emptied catalogue.
inline int read(const std::string &data)
{
    freecat();
    FILE *fp = fmemopen(const_cast<char *>(data.data()), data.size(), "rb");
    int rc = readdb(fp, "TEST.DIR");
    fclose(fp);
    return rc;
}

// Host files (tests/support/files.h).
using support::readfile;
inline bool exists(const std::string &path)
{
    return support::fileexists(path);
}
inline void spill(const std::string &path, const std::string &data)
{
    support::writefile(path, data);
}

} // namespace dbfix
