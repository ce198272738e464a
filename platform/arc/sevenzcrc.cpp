// Reading a 7z archive's header for the members' stored CRC-32: the
// signature header (its CRC checked), the next header (its CRC checked, and
// unpacked first when it is packed), the streams and the files, each file
// with data matched to its substream in order. Nothing in the file is
// trusted: every offset, length and count is checked before it is used.
#include "platform/arc/sevenzcrc.h"

#include <zlib.h>

#include <climits>
#include <cstring>
#include <string>

#include "platform/arc/sevenzhdr.h"
#include "platform/sys/clock.h"

namespace
{

const uint8_t signature[6] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
// Seconds from 1601 (where a stored time counts from) to 1970.
constexpr uint64_t epochgap = 11644473600u;

struct szfile {
    std::string path;
    bool empty = false; // no data: an empty file, a folder or a deletion marker
    bool hastime = false;
    uint64_t mtime = 0; // 100 ns steps since 1601
};

// The files' flags that count only the files without data.
struct szempty {
    std::vector<bool> file, anti;
};

uint32_t le32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t le64(const uint8_t *p)
{
    return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32;
}

bool readat(FILE *fp, uint64_t at, uint8_t *buf, size_t n)
{
    return fseeko(fp, off_t(at), SEEK_SET) == 0 && fread(buf, 1, n, fp) == n;
}

// The names, UTF-16 each ending in a 0; a character outside ASCII is kept
// as one no DOS name holds.
bool names(szbuf &b, std::vector<szfile> *files)
{
    if (b.byte() != 0) return false; // kept outside the header
    for (szfile &f : *files) {
        f.path.clear();
        for (;;) {
            uint8_t lo = b.byte();
            uint16_t u = uint16_t(lo | b.byte() << 8);
            if (b.bad) return false;
            if (u == 0) break;
            f.path += u < 0x80 ? char(u) : '\x7F';
        }
    }
    return true;
}

bool mtimes(szbuf &b, std::vector<szfile> *files)
{
    std::vector<bool> has;
    if (!b.defined(files->size(), &has) || b.byte() != 0) return false;
    for (size_t i = 0; i < files->size(); i++)
        if (has[i]) {
            (*files)[i].hastime = true;
            (*files)[i].mtime = b.u64();
        }
    return !b.bad;
}

// One property of FilesInfo, its bytes in b.
bool fileprop(uint64_t type, szbuf &b, std::vector<szfile> *files, szempty *e)
{
    if (type == sz_emptystream) {
        std::vector<bool> bits;
        if (!b.bits(files->size(), &bits)) return false;
        size_t n = 0;
        for (size_t i = 0; i < files->size(); i++) {
            (*files)[i].empty = bits[i];
            n += bits[i] ? 1u : 0u;
        }
        e->file.assign(n, false);
        e->anti.assign(n, false);
        return true;
    }
    if (type == sz_emptyfile) return b.bits(e->file.size(), &e->file);
    if (type == sz_anti) return b.bits(e->anti.size(), &e->anti);
    if (type == sz_name) return names(b, files);
    if (type == sz_mtime) return mtimes(b, files);
    return true; // attributes, other times, padding: not needed
}

bool filesinfo(szbuf &b, std::vector<szfile> *files, szempty *e)
{
    uint64_t n = b.number();
    if (b.bad || n > b.left() || n > sz_maxcount) return false; // a name takes 2 bytes
    files->assign(size_t(n), szfile{});
    for (uint64_t type = b.number(); type != sz_end; type = b.number()) {
        uint64_t len = b.number();
        if (b.bad || len > b.left()) return false;
        szbuf prop{b.p + b.at, size_t(len)};
        b.at += size_t(len);
        if (!fileprop(type, prop, files, e) || prop.bad) return false;
    }
    return !b.bad;
}

// The members: each file with data takes the next substream.
bool members(const std::vector<szfile> &files, const szempty &e, const szstreams &s,
             std::vector<zipcrc> *out)
{
    size_t sub = 0, empty = 0;
    for (const szfile &f : files) {
        zipcrc z;
        if (f.empty) {
            size_t k = empty++;
            if (k >= e.file.size() || !e.file[k] || e.anti[k]) continue; // a folder, a marker
        } else {
            if (sub >= s.subsize.size()) return false;
            uint64_t size = s.subsize[sub];
            bool has = s.subhas[sub];
            z.crc = s.subcrc[sub++];
            if (!has) continue;
            z.size = size > UINT32_MAX ? UINT32_MAX : uint32_t(size);
        }
        z.name = member_dosname(f.path);
        if (f.hastime) dosstamp(int64_t(f.mtime / 10000000) - int64_t(epochgap), &z.date, &z.time);
        out->push_back(std::move(z));
    }
    return sub == s.subsize.size();
}

// Header, after its ID: the properties and extra streams passed over, the
// main streams, the files.
bool header(szbuf &b, std::vector<zipcrc> *out)
{
    uint64_t id = b.number();
    if (id == sz_archiveprops) {
        for (uint64_t t = b.number(); t != 0 && !b.bad; t = b.number())
            b.skip(b.number());
        id = b.number();
    }
    szstreams extra, s;
    if (id == sz_additional) {
        if (!sz_streams(b, &extra)) return false;
        id = b.number();
    }
    if (id == sz_main) {
        if (!sz_streams(b, &s)) return false;
        id = b.number();
    }
    std::vector<szfile> files;
    szempty e;
    if (id == sz_files) {
        if (!filesinfo(b, &files, &e)) return false;
        id = b.number();
    }
    if (b.bad || id != sz_end) return false;
    return members(files, e, s, out);
}

// The next header's bytes, where the signature header says they are, with
// their CRC checked; false when they are not there whole.
bool nextheader(FILE *fp, uint64_t size, const uint8_t *sig, std::vector<uint8_t> *hdr)
{
    uint64_t off = le64(sig + 12), len = le64(sig + 20);
    if (off > size - 32 || len > size - 32 - off || len > sz_maxheader) return false;
    hdr->resize(size_t(len));
    return readat(fp, 32 + off, hdr->data(), hdr->size()) &&
           crc32(0, hdr->data(), uInt(hdr->size())) == le32(sig + 28);
}

} // namespace

int sevenz_crcs(FILE *fp, std::vector<zipcrc> *out)
{
    out->clear();
    if (fseeko(fp, 0, SEEK_END) != 0) return 1;
    off_t end = ftello(fp);
    uint8_t sig[32];
    if (end < 32 || !readat(fp, 0, sig, sizeof sig)) return 1;
    if (memcmp(sig, signature, sizeof signature) != 0 || sig[6] != 0 ||
        crc32(0, sig + 12, 20) != le32(sig + 8))
        return 1;
    if (le64(sig + 20) == 0) return 0; // an archive of nothing
    std::vector<uint8_t> hdr;
    if (!nextheader(fp, uint64_t(end), sig, &hdr)) return 1;
    // A packed header unpacks to the header (in principle to another
    // packed one: a few rounds are allowed).
    for (int round = 0; round < 4; round++) {
        szbuf b{hdr.data(), hdr.size()};
        uint64_t id = b.number();
        if (id == sz_header) {
            if (header(b, out)) return 0;
            out->clear();
            return 1;
        }
        szstreams s;
        std::vector<uint8_t> next;
        if (id != sz_encoded || !sz_streams(b, &s) || !sz_unpack(fp, uint64_t(end), s, &next))
            return 1;
        hdr.swap(next);
    }
    return 1;
}
