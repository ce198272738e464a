// Test helpers for the 7z stored-CRC reader: archives made by 7z from files
// written at test time, the CRC-32 zlib gives their contents, and archives
// whose plain header is rewritten as a packed header of a chosen coder.
#pragma once
#include <gtest/gtest.h>
#include <lzma.h>
#include <zlib.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/arc/sevenzcrc.h"
#include "tests/support/files.h"
#include "tests/support/shell.h"

namespace szfix
{

// A file put in an archive: its path below the source folder and bytes.
struct srcfile {
    std::string path, bytes;
};

// n bytes that differ from file to file (by seed) and from place to place,
// in runs a packer can shorten.
inline std::string bytes(size_t n, unsigned seed)
{
    std::string s(n, '\0');
    uint32_t x = seed * 2654435761u + 7;
    for (size_t i = 0; i < n; i++) {
        if (i % 4 == 0) x = x * 1103515245u + 12345u;
        s[i] = static_cast<char>((x >> 16) % 23 + 'A');
    }
    return s;
}

// Writes the files under dir/src (mtime stamped for all), returns their top
// names for the 7z command line.
inline std::string writesrc(const std::string &dir, const std::vector<srcfile> &files, time_t stamp)
{
    std::filesystem::remove_all(dir + "/src");
    std::string tops;
    std::map<std::string, bool> seen;
    for (const srcfile &f : files) {
        std::filesystem::path p = dir + "/src/" + f.path;
        std::filesystem::create_directories(p.parent_path());
        EXPECT_TRUE(support::writefile(p.string(), f.bytes));
        support::sh("touch -d @" + std::to_string(stamp) + " " + support::q(p.string()));
        std::string top = f.path.substr(0, f.path.find('/'));
        if (!seen[top]) tops += " " + support::q(top);
        seen[top] = true;
    }
    return tops;
}

// 7z a with the given switches of the files into dir/name; the path.
inline std::string make7z(const std::string &dir, const std::string &name,
                          const std::vector<srcfile> &files, const std::string &switches,
                          time_t stamp = 1700000000)
{
    std::string tops = writesrc(dir, files, stamp);
    std::string out = dir + "/" + name;
    std::remove(out.c_str());
    support::sh("cd " + support::q(dir + "/src") + " && 7z a -bd -bso0 -bsp0 " + switches + " " +
                support::q(out) + tops);
    return out;
}

// What the reader gives for the archive at path: its status and members.
inline int read7z(const std::string &path, std::vector<zipcrc> *out)
{
    FILE *fp = fopen(path.c_str(), "rb");
    EXPECT_TRUE(fp) << path;
    if (!fp) return -1;
    int rc = sevenz_crcs(fp, out);
    fclose(fp);
    return rc;
}

inline uint32_t zcrc(const std::string &s)
{
    return uint32_t(crc32(0, reinterpret_cast<const Bytef *>(s.data()), uInt(s.size())));
}

inline void le(std::string &o, uint64_t v, int n)
{
    for (int i = 0; i < n; i++)
        o += static_cast<char>(v >> (8 * i) & 0xFF);
}

// A header number in its longest form (0xFF, then eight bytes).
inline void num(std::string &o, uint64_t v)
{
    o += '\xFF';
    le(o, v, 8);
}

// The parts of an archive: the 32-byte signature header's fields, the
// packed streams before the next header, and the next header.
struct parts {
    std::string packed, next;
};

inline bool split(const std::string &a, parts *p)
{
    if (a.size() < 32) return false;
    const unsigned char *s = reinterpret_cast<const unsigned char *>(a.data());
    uint64_t off = 0, len = 0;
    for (int i = 7; i >= 0; i--) {
        off = off << 8 | s[12 + i];
        len = len << 8 | s[20 + i];
    }
    if (32 + off + len != a.size()) return false;
    p->packed = a.substr(32, off);
    p->next = a.substr(32 + off);
    return true;
}

// An archive of the packed streams and a next header, CRCs made afresh.
inline std::string join(const std::string &packed, const std::string &next)
{
    std::string sh;
    le(sh, packed.size(), 8);
    le(sh, next.size(), 8);
    le(sh, zcrc(next), 4);
    std::string a = "7z\xBC\xAF\x27\x1C";
    a += '\0';
    a += '\x04';
    le(a, zcrc(sh), 4);
    return a + sh + packed + next;
}

// LZMA2 of the bytes by liblzma, with the coder's one property byte.
inline std::string lzma2(const std::string &in, std::string *props)
{
    lzma_options_lzma opt;
    lzma_lzma_preset(&opt, 6);
    lzma_filter f[2] = {{LZMA_FILTER_LZMA2, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};
    uint32_t n = 0;
    lzma_properties_size(&n, &f[0]);
    props->assign(n, '\0');
    lzma_properties_encode(&f[0], reinterpret_cast<uint8_t *>(props->data()));
    std::string out(in.size() + in.size() / 2 + 1024, '\0');
    size_t pos = 0;
    EXPECT_EQ(lzma_raw_buffer_encode(f, nullptr, reinterpret_cast<const uint8_t *>(in.data()),
                                     in.size(), reinterpret_cast<uint8_t *>(out.data()), &pos,
                                     out.size()),
              LZMA_OK);
    out.resize(pos);
    return out;
}

// How the rewritten header is packed.
struct recode {
    std::string coder;  // the coder's ID bytes
    std::string props;  // its properties
    std::string stream; // the packed header stream
    uint64_t size;      // the unpack size claimed
    uint32_t crc;       // the CRC claimed
};

// The archive with its header as the packed header rc describes.
inline std::string encoded(const parts &p, const recode &rc)
{
    std::string e;
    e += '\x17'; // packed header: its streams
    e += '\x06';
    num(e, p.packed.size()); // where the packed header stream starts
    num(e, 1);
    e += '\x09';
    num(e, rc.stream.size());
    e += '\x00';
    e += '\x07';
    e += '\x0B';
    num(e, 1);
    e += '\x00';
    num(e, 1); // one coder
    e += static_cast<char>(rc.coder.size() | (rc.props.empty() ? 0 : 0x20));
    e += rc.coder;
    if (!rc.props.empty()) {
        num(e, rc.props.size());
        e += rc.props;
    }
    e += '\x0C';
    num(e, rc.size);
    e += '\x0A';
    e += '\x01';
    le(e, rc.crc, 4);
    e += '\x00';
    e += '\x00';
    return join(p.packed + rc.stream, e);
}

// Bits, first bit the top one of its byte.
inline std::string bits(const std::vector<bool> &v)
{
    std::string o((v.size() + 7) / 8, '\0');
    for (size_t i = 0; i < v.size(); i++)
        if (v[i]) o[i / 8] = static_cast<char>(o[i / 8] | 0x80 >> (i % 8));
    return o;
}

// The streams of an archive whose files are stored (copy coder), the files
// with data grouped into folders as groups says (indices into files): a
// folder of one file keeps its CRC in the folder's own digests, the others
// in the substreams' digests (the substreams left out when every folder
// holds one file).
inline std::string storedstreams(const std::vector<srcfile> &files,
                                 const std::vector<std::vector<size_t>> &groups)
{
    std::string e;
    e += '\x06';
    num(e, 0);
    num(e, groups.size());
    e += '\x09';
    for (const auto &g : groups) {
        uint64_t n = 0;
        for (size_t i : g)
            n += files[i].bytes.size();
        num(e, n);
    }
    e += '\x00';
    e += '\x07';
    e += '\x0B';
    num(e, groups.size());
    e += '\x00';
    for (size_t k = 0; k < groups.size(); k++)
        e += std::string("\x01\x01\x00", 3); // one coder, ID 00: copy
    e += '\x0C';
    bool subs = false;
    std::vector<bool> has;
    std::string crcs;
    for (const auto &g : groups) {
        std::string all;
        for (size_t i : g)
            all += files[i].bytes;
        num(e, all.size());
        has.push_back(g.size() == 1);
        if (g.size() == 1) le(crcs, zcrc(all), 4);
        subs = subs || g.size() != 1;
    }
    e += '\x0A';
    e += '\x00';
    e += bits(has) + crcs;
    e += '\x00';
    if (subs) {
        e += '\x08';
        e += '\x0D';
        for (const auto &g : groups)
            num(e, g.size());
        e += '\x09';
        for (const auto &g : groups)
            for (size_t j = 0; j + 1 < g.size(); j++)
                num(e, files[g[j]].bytes.size());
        e += '\x0A';
        e += '\x01';
        for (const auto &g : groups)
            if (g.size() != 1)
                for (size_t i : g)
                    le(e, zcrc(files[i].bytes), 4);
        e += '\x00';
    }
    e += '\x00';
    return e;
}

// The files' names and which have no data.
inline std::string filesinfo(const std::vector<srcfile> &files)
{
    std::string e;
    e += '\x05';
    num(e, files.size());
    std::vector<bool> empty, emptyfile;
    for (const srcfile &f : files) {
        empty.push_back(f.bytes.empty());
        if (f.bytes.empty()) emptyfile.push_back(true);
    }
    if (!emptyfile.empty()) {
        e += '\x0E';
        num(e, bits(empty).size());
        e += bits(empty);
        e += '\x0F';
        num(e, bits(emptyfile).size());
        e += bits(emptyfile);
    }
    std::string names(1, '\0');
    for (const srcfile &f : files) {
        for (char c : f.path)
            names += std::string(1, c) + '\0';
        names += std::string(2, '\0');
    }
    e += '\x19'; // padding, as 7z puts before the names
    num(e, 3);
    e += std::string(3, '\0');
    e += '\x11';
    num(e, names.size());
    e += names;
    e += '\x00';
    return e;
}

// A whole archive of stored files, grouped as storedstreams says.
inline std::string stored(const std::vector<srcfile> &files,
                          const std::vector<std::vector<size_t>> &groups)
{
    std::string data;
    for (const auto &g : groups)
        for (size_t i : g)
            data += files[i].bytes;
    return join(data, "\x01\x04" + storedstreams(files, groups) + filesinfo(files) + '\x00');
}

} // namespace szfix
