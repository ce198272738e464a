// The checksum file: its name beside the database, its lines read and
// written with the safe replacement, and the keys of file records.
#include "catalog/sumfile.h"

#include <cstring>

#include "platform/dos/dosfile.h"
#include "platform/sys/hostio.h"

namespace
{

const char head[] = "ZORVSUMS\t1";

void escapeto(std::string &out, const char *s, size_t n)
{
    static const char digits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < n; i++) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '\t' || c == '\n' || c == '\r' || c == '%') {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
}

void field(std::string &out, const std::string &s)
{
    out.push_back('\t');
    escapeto(out, s.data(), s.size());
}

void field(std::string &out, unsigned long v)
{
    out.push_back('\t');
    out += std::to_string(v);
}

int hexval(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool unescape(const std::string &in, std::string *out)
{
    out->clear();
    for (size_t i = 0; i < in.size(); i++) {
        if (in[i] != '%') {
            out->push_back(in[i]);
            continue;
        }
        if (i + 2 >= in.size()) return false;
        int a = hexval(in[i + 1]), b = hexval(in[i + 2]);
        if (a < 0 || b < 0) return false;
        out->push_back(static_cast<char>(a << 4 | b));
        i += 2;
    }
    return true;
}

bool hexbytes(const std::string &s, uint8_t *p, size_t n)
{
    if (s.size() != 2 * n) return false;
    for (size_t i = 0; i < n; i++) {
        int a = hexval(s[2 * i]), b = hexval(s[2 * i + 1]);
        if (a < 0 || b < 0) return false;
        p[i] = static_cast<uint8_t>(a << 4 | b);
    }
    return true;
}

bool hexcrcof(const std::string &s, uint32_t *crc)
{
    uint8_t b[4];
    if (!hexbytes(s, b, 4)) return false;
    *crc = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    return true;
}

bool number(const std::string &s, unsigned long max, unsigned long *v)
{
    if (s.empty() || s.size() > 10) return false;
    unsigned long n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + static_cast<unsigned long>(c - '0');
    }
    if (n > max) return false;
    *v = n;
    return true;
}

void imagefields(std::string &out, const sums &s, bool has)
{
    if (!has) {
        out += "\t-\t-\t-";
        return;
    }
    field(out, hexcrc(s.crc32));
    field(out, hexof(s.md5, 16));
    field(out, hexof(s.sha1, 20));
}

bool readimage(const std::vector<std::string> &f, size_t at, sums *s)
{
    *s = sums{};
    s->hasmd5 = s->hassha1 = true;
    return hexcrcof(f[at], &s->crc32) && hexbytes(f[at + 1], s->md5, 16) &&
           hexbytes(f[at + 2], s->sha1, 20);
}

bool readdisk(const std::vector<std::string> &f, disksum *d)
{
    if (f.size() != 14 || f[1].size() != 11) return false;
    memcpy(d->name, f[1].data(), 11);
    d->name[11] = '\0';
    unsigned long v[5];
    const unsigned long max[5] = {0xFFFFFFFFul, 0xFFFFFFFFul, 0xFFFF, 0xFFFF, 0xFFFF};
    for (int i = 0; i < 5; i++)
        if (!number(f[size_t(2 + i)], max[i], &v[i])) return false;
    d->total = uint32_t(v[0]);
    d->free = uint32_t(v[1]);
    d->files = uint16_t(v[2]);
    d->subdirs = uint16_t(v[3]);
    d->indexed = uint16_t(v[4]);
    d->image = f[7];
    d->hasimage = f[8] != "-";
    if (!d->hasimage) return f[9] == "-" && f[10] == "-" && f[11] == "-" && f[12] == "-";
    return readimage(f, 8, &d->stored) && readimage(f, 11, &d->sectors);
}

bool readfile(const std::vector<std::string> &f, filesum *e)
{
    if (f.size() != 10 || f[1].size() != 11) return false;
    unsigned long v;
    if (!number(f[5], 0xFFFFFFFFul, &v) || !number(f[6], 0xFFFF, &v) || !number(f[7], 0xFFFF, &v))
        return false;
    e->key.clear();
    for (size_t i = 1; i <= 7; i++) {
        if (i > 1) e->key.push_back('\t');
        escapeto(e->key, f[i].data(), f[i].size());
    }
    e->s = sums{};
    if (!hexcrcof(f[8], &e->s.crc32)) return false;
    if (f[9] == "-") return true;
    e->s.hassha1 = true;
    return hexbytes(f[9], e->s.sha1, 20);
}

// One line into its unescaped fields; false for a bad escape.
bool splitline(const std::string &line, std::vector<std::string> *f)
{
    f->clear();
    size_t at = 0;
    for (;;) {
        size_t tab = line.find('\t', at);
        std::string one;
        if (!unescape(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at),
                      &one))
            return false;
        f->push_back(std::move(one));
        if (tab == std::string::npos) return true;
        at = tab + 1;
    }
}

// The text of a record's directory, for its key.
std::string dirof(const catalogue &c, const filerec &f, int depth)
{
    if (!(f.disk & arcmember)) return f.sub < c.ns ? (f.sub == 0 ? "Root" : c.subpath[f.sub]) : "";
    if (f.sub >= c.nf || depth > 8) return "";
    const filerec &a = c.filetab[f.sub];
    std::string name = a.name;
    if (a.ext[0]) name += std::string(".") + a.ext;
    return dirof(c, a, depth + 1) + "\\" + name;
}

} // namespace

std::string sumfilename(const std::string &db)
{
    size_t slash = db.find_last_of("/\\:");
    size_t dot = db.rfind('.');
    std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                           ? db.substr(0, dot)
                           : db;
    bool lower = false;
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        lower = true;
        for (size_t i = dot + 1; i < db.size(); i++)
            if (!(db[i] >= 'a' && db[i] <= 'z')) lower = false;
        if (dot + 1 == db.size()) lower = false;
    }
    return base + (lower ? ".sum" : ".SUM");
}

std::string filekey(const catalogue &c, uint16_t idx)
{
    const filerec &f = c.filetab[idx];
    unsigned d = static_cast<uint16_t>(f.disk & ~arcmember);
    std::string k;
    const char *disk = d < c.nv ? c.disktab[d].name : "";
    char padded[12];
    padname(padded, disk);
    escapeto(k, padded, 11);
    std::string dir = dirof(c, f, 0);
    field(k, dir);
    field(k, std::string(f.name));
    field(k, std::string(f.ext));
    field(k, static_cast<unsigned long>(f.size));
    field(k, static_cast<unsigned long>(f.date));
    field(k, static_cast<unsigned long>(f.time));
    return k;
}

int sumwrite(FILE *fp, const sumtable &t)
{
    std::string out = head;
    out.push_back('\n');
    for (const disksum &d : t.disks) {
        out += "D";
        field(out, std::string(d.name, 11));
        field(out, static_cast<unsigned long>(d.total));
        field(out, static_cast<unsigned long>(d.free));
        field(out, static_cast<unsigned long>(d.files));
        field(out, static_cast<unsigned long>(d.subdirs));
        field(out, static_cast<unsigned long>(d.indexed));
        field(out, d.image);
        imagefields(out, d.stored, d.hasimage);
        imagefields(out, d.sectors, d.hasimage);
        out.push_back('\n');
    }
    for (const filesum &f : t.files) {
        out += "F\t";
        out += f.key; // escaped already
        field(out, hexcrc(f.s.crc32));
        field(out, f.s.hassha1 ? hexof(f.s.sha1, 20) : std::string("-"));
        out.push_back('\n');
        if (out.size() > (1u << 16)) {
            if (fwrite(out.data(), 1, out.size(), fp) != out.size()) return 1;
            out.clear();
        }
    }
    if (fwrite(out.data(), 1, out.size(), fp) != out.size()) return 1;
    return fflush(fp) == 0 && !ferror(fp) ? 0 : 1;
}

int sumread(FILE *fp, sumtable *t)
{
    *t = sumtable{};
    std::string line;
    std::vector<std::string> f;
    int lineno = 0;
    for (;;) {
        line.clear();
        int c;
        while ((c = getc(fp)) != EOF && c != '\n')
            line.push_back(static_cast<char>(c));
        if (c == EOF && line.empty()) break;
        lineno++;
        if (lineno == 1) {
            if (line != head) return 1;
            continue;
        }
        if (!splitline(line, &f)) return lineno;
        if (f[0] == "D") {
            disksum d;
            if (!readdisk(f, &d)) return lineno;
            t->disks.push_back(std::move(d));
        } else if (f[0] == "F") {
            filesum e;
            if (!readfile(f, &e)) return lineno;
            auto it = t->byfile.find(e.key);
            if (it != t->byfile.end()) {
                t->files[it->second] = std::move(e);
            } else {
                t->byfile.emplace(e.key, t->files.size());
                t->files.push_back(std::move(e));
            }
        }
    }
    if (lineno == 0) return 1;
    return ferror(fp) ? lineno + 1 : 0;
}

int sumload(const std::string &path, bool dosname, sumtable *t, std::string *why)
{
    *t = sumtable{};
    int err = 0;
    FILE *fp = dosname ? dos_fopen(path.c_str(), "rb", &err) : host_fopenread(path.c_str(), &err);
    if (!fp) {
        if (err == 2 || err == 3) return 0; // no sums yet
        *why = "cannot be opened";
        return 1;
    }
    int bad = sumread(fp, t);
    fclose(fp);
    if (bad == 0) return 0;
    *t = sumtable{};
    *why = bad == 1 ? "is not a checksum file" : "line " + std::to_string(bad) + " is malformed";
    return 1;
}

int sumsave(const std::string &path, bool dosname, const sumtable &t)
{
    int err = 0;
    FILE *fp = dosname ? dos_fcreatetemp(path.c_str(), &err) : host_fcreatetemp(path.c_str(), &err);
    if (!fp) return err ? err : 5;
    if (sumwrite(fp, t) != 0) {
        dos_fdiscard(fp);
        return 29; // write fault
    }
    return dosname ? dos_fcommit(fp, path.c_str()) : host_fcommit(fp, path.c_str());
}
