// Reading a ZIP archive's central directory for the members' stored CRC-32.
// Nothing in the file is trusted: every offset and length is checked against
// the file before it is used.
#include "platform/arc/zipcrc.h"

#include <cstring>

namespace
{

uint16_t le16(const unsigned char *p)
{
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t le32(const unsigned char *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

bool readat(FILE *fp, long at, void *buf, size_t n)
{
    return fseek(fp, at, SEEK_SET) == 0 && fread(buf, 1, n, fp) == n;
}

} // namespace

std::string member_dosname(const std::string &path)
{
    size_t slash = path.find_last_of("/\\");
    std::string n = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = n.find('.');
    if (n.empty() || dot == 0 ||
        (dot != std::string::npos && n.find('.', dot + 1) != std::string::npos))
        return "";
    size_t base = dot == std::string::npos ? n.size() : dot;
    size_t ext = dot == std::string::npos ? 0 : n.size() - dot - 1;
    if (base > 8 || ext > 3) return "";
    for (char &c : n) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= ' ' || u >= 0x7F || strchr("\"*+,/:;<=>?[\\]|", c)) return "";
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (dot != std::string::npos && ext == 0) n.pop_back(); // "NAME." is NAME
    return n;
}

int zip_crcs(FILE *fp, std::vector<zipcrc> *out)
{
    out->clear();
    if (fseek(fp, 0, SEEK_END) != 0) return 1;
    long size = ftell(fp);
    if (size < 22) return 1;
    // The end record is in the last 22 bytes plus a comment of up to 64 KB.
    long tail = size < 22 + 65535 ? size : 22 + 65535;
    std::vector<unsigned char> t(static_cast<size_t>(tail));
    if (!readat(fp, size - tail, t.data(), t.size())) return 1;
    long end = -1;
    for (long i = tail - 22; i >= 0; i--)
        if (le32(&t[size_t(i)]) == 0x06054b50) {
            end = i;
            break;
        }
    if (end < 0) return 1;
    const unsigned char *e = &t[size_t(end)];
    uint32_t cdsize = le32(e + 12), cdat = le32(e + 16);
    unsigned entries = le16(e + 10);
    if (cdat == 0xFFFFFFFFu || uint64_t(cdat) + cdsize > uint64_t(size)) return 1; // ZIP64: none
    std::vector<unsigned char> cd(cdsize);
    if (cdsize && !readat(fp, long(cdat), cd.data(), cd.size())) return 1;
    size_t at = 0;
    for (unsigned k = 0; k < entries; k++) {
        if (at + 46 > cd.size() || le32(&cd[at]) != 0x02014b50) return out->empty() ? 1 : 0;
        const unsigned char *h = &cd[at];
        size_t namelen = le16(h + 28), extra = le16(h + 30), comment = le16(h + 32);
        if (at + 46 + namelen + extra + comment > cd.size()) return out->empty() ? 1 : 0;
        std::string name(reinterpret_cast<const char *>(h + 46), namelen);
        at += 46 + namelen + extra + comment;
        if (!name.empty() && (name.back() == '/' || name.back() == '\\')) continue; // a folder
        zipcrc z;
        z.name = member_dosname(name);
        z.time = le16(h + 12);
        z.date = le16(h + 14);
        z.crc = le32(h + 16);
        z.size = le32(h + 24);
        out->push_back(std::move(z));
    }
    return 0;
}
