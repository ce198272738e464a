// Test helpers for zorv's checksums: databases made by the add-disks command
// from fixture images, zorv run on them, the JSON lines it writes, and the
// sums Python's zlib and hashlib give for the same bytes.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalog/database.h"
#include "tests/cli/clifix.h"
#include "tests/fixtures/images.h"
#include "tests/index/addfix.h"
#include "tests/index/addrun.h"

namespace sumfix
{

using json = nlohmann::json;

// n bytes that differ from file to file (by seed; salt keeps one test's
// series apart from another's) and from place to place.
inline std::string bytes(size_t n, unsigned seed, uint32_t salt)
{
    std::string s(n, '\0');
    uint32_t x = seed * 2654435761u + salt;
    for (size_t i = 0; i < n; i++) {
        x = x * 1103515245u + 12345u;
        s[i] = static_cast<char>(x >> 16);
    }
    return s;
}

// zorv sees no drive of the user's and no settings file.
inline void quietenv()
{
    setenv("ZORVDRIVES", "A=;B=", 1);
    setenv("MTOOLSRC", "/dev/null", 1);
    setenv("MTOOLS_SKIP_CHECK", "1", 1);
}

// The disks of the drive map (a changer of several images for A:, or one
// folder with a label for D:) catalogued one after another by A from the
// drive of that letter, saved as db; archives, when given, is ZORVARCHIVES
// for the scan.
inline void catalogue(const std::string &db, const std::string &drives, int ndisks, int arcinfo = 0,
                      char letter = 'A', const char *archives = nullptr)
{
    std::vector<std::string> keys;
    for (int i = 0; i < ndisks; i++) {
        if (i) keys.push_back("Ctrl-F4");
        keys.push_back("Space");
    }
    keys.push_back("x");
    limits l;
    l.arcinfo = arcinfo;
    static char second[2];
    second[0] = letter;
    l.second = second;
    l.prepare = [letter, archives] {
        if (archives) setenv("ZORVARCHIVES", archives, 1);
        sys.dosver = 500; // a host folder is a fixed disk from DOS 3.30 on
        snprintf(cfg.idxroot[0], sizeof cfg.idxroot[0], "%c:\\", letter);
        snprintf(cfg.idxspec[0], sizeof cfg.idxspec[0], "%c:\\*.*", letter);
    };
    added r = runadd(drives, keys, adddisks, l);
    ASSERT_EQ(r.cat.disks.size(), size_t(ndisks)) << r.shot.all();
    catbuild::restore(r.cat);
    FILE *fp = fopen(db.c_str(), "wb");
    ASSERT_TRUE(fp);
    ASSERT_EQ(writedb(fp), 0);
    fclose(fp);
    quietenv();
}

inline std::string join(const std::vector<std::string> &v, const char *sep)
{
    std::string s;
    for (auto &x : v)
        s += (s.empty() ? "" : sep) + x;
    return s;
}

// zorv in dir with the shell words given.
inline clifix::zrun zorv(const std::string &dir, const std::string &args)
{
    return clifix::zorv(args, dir);
}

// The JSON lines of an output, one object each.
inline std::vector<json> lines(const std::string &out)
{
    std::vector<json> v;
    std::istringstream in(out);
    std::string l;
    while (std::getline(in, l))
        if (!l.empty()) v.push_back(json::parse(l));
    return v;
}

// "crc32 sha1" (lower-case hex) of a host file's bytes, by Python.
inline std::string pysums(const std::string &path)
{
    std::string s =
        support::output("python3 -c 'import sys,zlib,hashlib; b=open(sys.argv[1],\"rb\").read(); "
                        "print(\"%08x %s\" % (zlib.crc32(b), hashlib.sha1(b).hexdigest()))' " +
                        support::q(path));
    while (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s;
}

// "crc32 md5 sha1" of a host file, by Python.
inline std::string pyimage(const std::string &path)
{
    std::string s =
        support::output("python3 -c 'import sys,zlib,hashlib; b=open(sys.argv[1],\"rb\").read(); "
                        "print(\"%08x %s %s\" % (zlib.crc32(b), hashlib.md5(b).hexdigest(), "
                        "hashlib.sha1(b).hexdigest()))' " +
                        support::q(path));
    while (!s.empty() && s.back() == '\n')
        s.pop_back();
    return s;
}

// A file of an image as mcopy extracts it, its sums by Python.
inline std::string mcopysums(const std::string &img, const std::string &dospath,
                             const std::string &dir)
{
    std::string out = dir + "/extracted.bin";
    support::sh("rm -f " + support::q(out) +
                " && MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null mcopy -n -i " + support::q(img) + " " +
                support::q("::" + dospath) + " " + support::q(out));
    return pysums(out);
}

// "crc32 sha1" of every file zorv find lists, by "DIR\NAME.EXT" (the root
// as "\"), from its JSON lines; files without sums give "".
inline std::map<std::string, std::string> findsums(const std::string &dir,
                                                   const std::string &args = "")
{
    clifix::zrun r = zorv(dir, "find --format json " + args);
    EXPECT_EQ(r.status, 0) << r.err;
    std::map<std::string, std::string> m;
    for (const json &o : lines(r.out)) {
        std::string d = o["dir"].is_null() ? "" : o["dir"].get<std::string>();
        if (d == "Root") d = "";
        std::string name = o["name"].get<std::string>();
        std::string ext = o["ext"].get<std::string>();
        std::string key =
            o["disk"].get<std::string>() + ":" + d + "\\" + name + (ext.empty() ? "" : "." + ext);
        m[key] = o["crc32"].is_null()
                     ? ""
                     : o["crc32"].get<std::string>() + " " +
                           (o["sha1"].is_null() ? "-" : o["sha1"].get<std::string>());
    }
    return m;
}

// "NAME.EXT" -> "crc32" (or "none"; " sha1" added when a SHA-1 is there)
// for every archive member zorv find lists in the database T.DIR of dir.
inline std::map<std::string, std::string> membersums(const std::string &dir)
{
    clifix::zrun j = zorv(dir, "find -d T.DIR --format json");
    EXPECT_EQ(j.status, 0) << j.err;
    std::map<std::string, std::string> crc;
    for (const auto &o : lines(j.out))
        if (!o["archive"].is_null())
            crc[o["name"].get<std::string>() + "." + o["ext"].get<std::string>()] =
                (o["crc32"].is_null() ? std::string("none") : o["crc32"].get<std::string>()) +
                (o["sha1"].is_null() ? "" : " sha1");
    return crc;
}

// Each disk's JSON object of zorv volumes, by disk name.
inline std::map<std::string, json> volumes(const std::string &dir, const std::string &args = "")
{
    clifix::zrun r = zorv(dir, "volumes --format json " + args);
    EXPECT_EQ(r.status, 0) << r.err;
    std::map<std::string, json> m;
    for (const json &o : lines(r.out))
        m[o["disk"].get<std::string>()] = o;
    return m;
}

inline std::string imagetext(const json &s)
{
    if (s.is_null()) return "";
    return s["crc32"].get<std::string>() + " " + s["md5"].get<std::string>() + " " +
           s["sha1"].get<std::string>();
}

} // namespace sumfix
