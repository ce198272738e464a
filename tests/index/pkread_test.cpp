// The members of .ZIP and .LZH archives on a FAT disk, read by the real scan
// of the add-disks command, against zipinfo's, bsdtar's and lhasa's listings
// of the same archives; damaged, foreign and oversized archives; and the
// kinds ZORVARCHIVES turns on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "index/diskadd.h"
#include "tests/index/addfix.h"
#include "tests/index/pklisters.h"
#include "tests/support/files.h"
#include "tests/support/lzh.h"
#include "tests/support/zipmake.h"

namespace
{

using pklist::listed;
using snapfile = catbuild::snapshot::file;

// A member as the fixture makes it, with the 8.3 name the alias rule of host
// folders gives it among the members of its folder in the archive.
struct made {
    std::string path, dosname;
};

// The zip fixture's tree: long names, two names that collide once
// upper-cased, the same name in two folders, a folder inside a folder.
const std::vector<made> ziptree = {
    {"docs/Long File Name.txt", "LONGFI~2.TXT"},
    {"docs/Long File Name 2.txt", "LONGFI~1.TXT"},
    {"docs/readme.txt", "README.TXT"},
    {"docs/sub/text.txt", "TEXT.TXT"},
    {"Readme.TXT", "README.TXT"},
    {"readme.txt", "README~1.TXT"},
    {"noise.bin", "NOISE.BIN"},
};

std::string dosname(const std::vector<made> &tree, const std::string &path)
{
    for (const made &m : tree)
        if (m.path == path) return m.dosname;
    return "?" + path;
}

std::string recname(const snapfile &f)
{
    return f.ext.empty() ? f.name : f.name + "." + f.ext;
}

// The index of the record of the archive NAME.EXT (not a member).
size_t archiveat(const catbuild::snapshot &s, const std::string &name, const std::string &ext)
{
    for (size_t i = 0; i < s.files.size(); i++)
        if (s.files[i].name == name && s.files[i].ext == ext && !(s.files[i].disk & arcmember))
            return i;
    ADD_FAILURE() << "no record of " << name << "." << ext;
    return 0;
}

// The number of member records right after the record at index at.
size_t membersafter(const catbuild::snapshot &s, size_t at)
{
    size_t n = 0;
    while (at + 1 + n < s.files.size() && (s.files[at + 1 + n].disk & arcmember))
        n++;
    return n;
}

// The members after the archive's record are the lister's files, in order:
// 8.3 names, sizes, and the date and time fields the lister shows.
void expectlisted(const catbuild::snapshot &s, size_t at, const std::vector<listed> &all,
                  const std::vector<made> &tree, size_t count = SIZE_MAX)
{
    std::vector<listed> want;
    for (const listed &m : all)
        if (!m.dir && want.size() < count) want.push_back(m);
    ASSERT_EQ(membersafter(s, at), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        const snapfile &f = s.files[at + 1 + i];
        const listed &m = want[i];
        SCOPED_TRACE(m.path);
        EXPECT_EQ(recname(f), dosname(tree, m.path));
        EXPECT_EQ(f.size, m.size > 0xFFFFFFFFu ? 0xFFFFFFFFu : m.size);
        EXPECT_EQ(f.sub, at);
        EXPECT_EQ(f.disk, arcmember); // disk 0, a member
        if (m.year >= 0) {
            EXPECT_EQ(1980 + (f.date >> 9), m.year);
        }
        EXPECT_EQ((f.date >> 5) & 15, m.month);
        EXPECT_EQ(f.date & 31, m.day);
        if (m.hour >= 0) {
            EXPECT_EQ(f.time >> 11, m.hour);
        }
        if (m.min >= 0) {
            EXPECT_EQ((f.time >> 5) & 63, m.min);
        }
        if (m.sec >= 0) {
            EXPECT_EQ((f.time & 31) * 2, m.sec / 2 * 2);
        }
        EXPECT_FALSE(f.hascomment);
    }
}

class pkread_t : public diskadd_t
{
  protected:
    std::string src; // the host folder the fixtures are made in
    time_t now = time(nullptr);

    void SetUp() override
    {
        diskadd_t::SetUp();
        src = dir + "/src";
        fx::run("mkdir -p " + fx::q(src + "/docs/sub"));
    }

    // A host file with its modification time, seconds kept even.
    void hostfile(const std::string &path, const std::string &bytes, time_t t)
    {
        support::writefile(src + "/" + path, bytes);
        fx::run("touch -d @" + std::to_string(t / 2 * 2) + " " + fx::q(src + "/" + path));
    }

    // zip run in the fixture folder; the archive lands there.
    void zip(const std::string &flags, const std::string &archive, const std::string &files)
    {
        idxfix::sh("cd " + fx::q(src) + " && zip -q " + flags + " " + archive + " " + files);
    }

    // The zip fixtures: T.ZIP (recent stamps, a folder, deflated members)
    // and S.ZIP (old stamps, stored, without extra fields).
    void makezips()
    {
        std::string text;
        for (int i = 0; i < 400; i++)
            text += "the quick brown fox jumps over the lazy dog\n";
        std::string noise;
        uint32_t x = 12345;
        for (int i = 0; i < 3000; i++)
            noise += static_cast<char>((x = x * 1103515245 + 12345) >> 24);
        time_t t = now - 5 * 86400;
        int k = 0;
        for (const made &m : ziptree)
            hostfile(m.path, m.path == "docs/sub/text.txt" ? text : "member " + m.path,
                     t + 62 * k++);
        hostfile("noise.bin", noise, 770000000);
        hostfile("readme.txt", "read me", 770000124);
        zip("-r", "T.ZIP", "docs Readme.TXT readme.txt");
        zip("-0 -X", "S.ZIP", "noise.bin readme.txt");
    }

    std::vector<listed> zipinfo(const std::string &archive,
                                std::vector<std::string> *methods = nullptr)
    {
        return pklist::zipinfo(src + "/" + archive, methods);
    }
};

// The LZH fixture: one member under each header level, in folders and not.
std::vector<support::lzhmember> lzhtree(time_t now)
{
    time_t t = now - 3 * 86400;
    struct tm tm;
    localtime_r(&t, &tm);
    auto recent = [&](int addmin, int sec) {
        return support::dosstamp(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                                 (tm.tm_min + addmin) % 60, sec);
    };
    return {
        {0, "", "LEVEL0.TXT", "zero data\n", recent(0, 10)},
        {1, "DOCS", "Level One Long.txt", "one\n", recent(1, 22)},
        {2, "sub/deeper", "level2.dat", "two two\n", static_cast<uint32_t>(t / 2 * 2)},
        {2, "", "Level Two Long.txt", std::string(5000, 'z'), static_cast<uint32_t>(t + 64)},
        {0, "", "OLD.DOC", "dated 1991\n", support::dosstamp(1991, 2, 3, 4, 5, 6)},
    };
}

const std::vector<made> lzhnames = {
    {"level0.txt", "LEVEL0.TXT"},
    {"DOCS/Level One Long.txt", "LEVELO~1.TXT"},
    {"sub/deeper/level2.dat", "LEVEL2.DAT"},
    {"Level Two Long.txt", "LEVELT~1.TXT"},
    {"old.doc", "OLD.DOC"},
};

// The seconds the writer stored, as the DOS 2-second step of local time.
int storedsecs(const support::lzhmember &m)
{
    if (m.level < 2) return static_cast<int>(m.stamp & 31) * 2;
    time_t t = m.stamp;
    struct tm tm;
    localtime_r(&t, &tm);
    return tm.tm_sec / 2 * 2;
}

// Keys for the add-disks command: the space bar, then one key for every
// message that waits and for the question of the next disk.
std::vector<std::string> addkeys()
{
    std::vector<std::string> keys = {"Space"};
    keys.insert(keys.end(), 8, "k");
    return keys;
}

limits witharchives(const char *kinds)
{
    limits l;
    l.arcinfo = 1;
    l.prepare = [kinds] {
        if (kinds)
            setenv("ZORVARCHIVES", kinds, 1);
        else
            unsetenv("ZORVARCHIVES");
    };
    return l;
}

} // namespace

TEST_F(pkread_t, zip_and_lzh_members_follow_their_archive_as_the_listers_list_them)
{
    makezips();
    std::vector<std::string> methods;
    std::vector<listed> t = zipinfo("T.ZIP", &methods);
    ASSERT_NE(std::find(methods.begin(), methods.end(), "defN"), methods.end());
    std::vector<std::string> smethods;
    std::vector<listed> s = zipinfo("S.ZIP", &smethods);
    ASSERT_EQ(smethods, std::vector<std::string>(2, "stor"));
    std::vector<support::lzhmember> lzh = lzhtree(now);
    std::string lzhbytes = support::lzharchive(lzh);
    support::writefile(src + "/T.LZH", lzhbytes);
    std::vector<listed> l = pklist::lhasa(src + "/T.LZH");
    ASSERT_EQ(l.size(), lzh.size()) << "lhasa does not list every member the writer made";

    std::string img = image("members.img", "MEMBERS", "1.44M");
    ASSERT_TRUE(fx::put(img, "T.ZIP", support::readfile(src + "/T.ZIP")));
    ASSERT_TRUE(fx::put(img, "S.ZIP", support::readfile(src + "/S.ZIP")));
    ASSERT_TRUE(fx::put(img, "T.LZH", lzhbytes));
    ASSERT_TRUE(fx::put(img, "AFTER.TXT", "the next file"));
    added r = runadd("A=" + img, addkeys(), adddisks, witharchives(nullptr));
    ASSERT_EQ(r.cat.disks.size(), 1u) << r.shot.all();
    EXPECT_FALSE(r.shot.seen("header")) << r.shot.all();

    std::vector<made> stree = {{"noise.bin", "NOISE.BIN"}, {"readme.txt", "README.TXT"}};
    {
        SCOPED_TRACE("T.ZIP against zipinfo");
        expectlisted(r.cat, archiveat(r.cat, "T", "ZIP"), t, ziptree);
    }
    {
        SCOPED_TRACE("T.ZIP against bsdtar");
        expectlisted(r.cat, archiveat(r.cat, "T", "ZIP"), pklist::bsdtar(src + "/T.ZIP"), ziptree);
    }
    {
        SCOPED_TRACE("S.ZIP against zipinfo and bsdtar");
        expectlisted(r.cat, archiveat(r.cat, "S", "ZIP"), s, stree);
        expectlisted(r.cat, archiveat(r.cat, "S", "ZIP"), pklist::bsdtar(src + "/S.ZIP"), stree);
    }
    size_t at = archiveat(r.cat, "T", "LZH");
    {
        SCOPED_TRACE("T.LZH against lhasa and bsdtar");
        expectlisted(r.cat, at, l, lzhnames);
        std::vector<listed> b = pklist::bsdtar(src + "/T.LZH");
        ASSERT_EQ(b.size(), lzh.size());
        for (size_t i = 0; i < b.size(); i++)
            b[i].path = l[i].path; // bsdtar keeps a level 1 backslash and the stored case
        expectlisted(r.cat, at, b, lzhnames);
    }
    for (size_t i = 0; i < lzh.size(); i++)
        EXPECT_EQ((r.cat.files[at + 1 + i].time & 31) * 2, storedsecs(lzh[i])) << lzh[i].name;
    // The directory's next file follows the last archive's members.
    size_t after = archiveat(r.cat, "AFTER", "TXT");
    EXPECT_EQ(after, archiveat(r.cat, "T", "LZH") + 1 + lzh.size());
    EXPECT_EQ(r.cat.files.size(), after + 1);
}
