// Reading a database file by its layout: the header lines, the three counts,
// 26 bytes a disk, the subdirectory entries, the 25-byte file records each
// followed by its comment and category texts.
#include "tests/support/dbimage.h"

namespace
{

// Decodes a saved database held in a string. The cursor keeps one position, at, which moves
// forward through the header lines, the three counts, the disks, the subdirectories and the files,
// in that order. dbimage_read checks with has() or line() before it reads, and returns what it has
// gathered at the first shortfall, so whole stays false unless the end is reached.
struct cursor {
    const std::string &data;
    size_t at = 0;

    bool has(size_t n) const { return at + n <= data.size(); }
    uint16_t w16at(size_t p) const
    {
        // The bytes pass through uint8_t because a signed char such as 0xE9 would otherwise extend
        // its sign into the high byte.
        return static_cast<uint16_t>(static_cast<uint8_t>(data[p]) |
                                     static_cast<uint8_t>(data[p + 1]) << 8);
    }
    uint32_t w32at(size_t p) const { return w16at(p) | static_cast<uint32_t>(w16at(p + 2)) << 16; }
    uint16_t w16()
    {
        uint16_t v = w16at(at);
        at += 2;
        return v;
    }
    bool line(std::string *s)
    {
        size_t lf = data.find('\n', at);
        if (lf == std::string::npos) return false;
        *s = data.substr(at, lf - at);
        at = lf + 1;
        return true;
    }
    // A text marker ('C' followed by a line, anything else for none).
    bool text(bool *present, std::string *s)
    {
        if (!has(1)) return false;
        *present = data[at++] == 'C';
        return !*present || line(s);
    }
};

} // namespace

dbimage dbimage_read(const std::string &data)
{
    dbimage db;
    cursor c{data};
    std::string magic;
    if (!c.line(&magic) || magic != "ZORVELIN" || !c.line(&db.version) || !c.has(6)) return db;
    uint16_t nv = c.w16(), ns = c.w16(), nf = c.w16();
    // The fields are read at offsets from the start of the record, so at moves only once the whole
    // record is done.
    for (uint16_t i = 0; i < nv; i++, c.at += 26) {
        if (!c.has(26)) return db;
        dbimage::disk d;
        d.name = data.substr(c.at, 11);
        d.total = c.w32at(c.at + 11);
        d.free = c.w32at(c.at + 15);
        d.files = c.w16at(c.at + 19);
        d.subdirs = c.w16at(c.at + 21);
        d.indexed = c.w16at(c.at + 23);
        d.bootable = data[c.at + 25];
        db.disks.push_back(d);
    }
    for (uint16_t i = 0; i < ns; i++) {
        dbimage::sub s;
        if (!c.has(2)) return db;
        s.disk = c.w16();
        if (!c.line(&s.path)) return db;
        db.subs.push_back(s);
    }
    for (uint16_t i = 0; i < nf; i++) {
        if (!c.has(25)) return db;
        dbimage::file f;
        f.raw = data.substr(c.at, 25);
        f.name = std::string(f.raw.c_str());
        // The extension starts at byte 9 of the record; c_str() stops each text at its first NUL.
        f.ext = std::string(f.raw.c_str() + 9);
        f.date = c.w16at(c.at + 13);
        f.time = c.w16at(c.at + 15);
        f.size = c.w32at(c.at + 17);
        // The top bit marks an archive member: 0x8003 gives disk 3 with member true.
        uint16_t disk = c.w16at(c.at + 21);
        f.disk = disk & 0x7FFF;
        f.member = (disk & 0x8000) != 0;
        f.sub = c.w16at(c.at + 23);
        c.at += 25;
        if (!c.text(&f.hascomment, &f.comment) || !c.text(&f.hascategory, &f.category)) return db;
        db.files.push_back(f);
    }
    // Bytes left over after the last record also make this false.
    db.whole = c.at == data.size();
    return db;
}
