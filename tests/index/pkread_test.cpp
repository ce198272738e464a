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

// Member times in the local zone, with TZ unset (the zone file the system
// names) and set to zones away from UTC, one with a half-hour offset: the
// same dates and times as zipinfo shows in that zone, both for members with
// a UTC stamp in an extra field and for members with only the DOS fields.
TEST_F(pkread_t, zip_member_times_follow_the_local_zone)
{
    makezips();
    std::string img = image("zones.img", "ZONES", "1.44M");
    ASSERT_TRUE(fx::put(img, "T.ZIP", support::readfile(src + "/T.ZIP")));
    ASSERT_TRUE(fx::put(img, "S.ZIP", support::readfile(src + "/S.ZIP")));
    std::vector<made> stree = {{"noise.bin", "NOISE.BIN"}, {"readme.txt", "README.TXT"}};
    const char *was = getenv("TZ");
    std::string saved = was ? was : "";
    for (const char *zone :
         {static_cast<const char *>(nullptr), "America/New_York", "Asia/Kolkata"}) {
        SCOPED_TRACE(zone ? zone : "TZ unset");
        if (zone)
            setenv("TZ", zone, 1);
        else
            unsetenv("TZ");
        tzset();
        added r = runadd("A=" + img, addkeys(), adddisks, witharchives(nullptr));
        ASSERT_EQ(r.cat.disks.size(), 1u) << r.shot.all();
        expectlisted(r.cat, archiveat(r.cat, "T", "ZIP"), zipinfo("T.ZIP"), ziptree);
        expectlisted(r.cat, archiveat(r.cat, "S", "ZIP"), zipinfo("S.ZIP"), stree);
    }
    if (was)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(pkread_t, zorvarchives_names_the_kinds_whose_members_are_read)
{
    time_t t = 770000000;
    hostfile("one.txt", "one", t);
    hostfile("docs/two.txt", "two two", t + 60);
    zip("-r", "K.ZIP", "one.txt docs");
    std::vector<support::lzhmember> lzh = {
        {0, "", "ONE.TXT", "one", support::dosstamp(1994, 5, 6, 7, 8, 10)},
        {2, "docs", "two.txt", "two two", static_cast<uint32_t>(t)}};
    support::writefile(src + "/K.LZH", support::lzharchive(lzh));
    idxfix::sh("cd " + fx::q(src) +
               " && bsdtar -cf K.7Z --format 7zip one.txt docs && bsdtar -cf K.TAR --format ustar "
               "one.txt docs");
    std::string img = image("kinds.img", "KINDS", "1.44M");
    ASSERT_TRUE(fx::put(img, "K.ARC",
                        makearc({{"ONE.TXT", "one", 0x1021, 0}, {"TWO.TXT", "two", 0x1021, 0}})));
    for (const char *f : {"K.ZIP", "K.LZH", "K.7Z", "K.TAR"})
        ASSERT_TRUE(fx::put(img, f, support::readfile(src + "/" + f)));
    ASSERT_TRUE(fx::put(img, "K.LHA", support::readfile(src + "/K.LZH")));
    std::vector<made> names = {
        {"one.txt", "ONE.TXT"}, {"ONE.TXT", "ONE.TXT"}, {"docs/two.txt", "TWO.TXT"}};

    struct {
        const char *kinds;             // nullptr: not set
        std::vector<std::string> read; // the extensions whose members are catalogued
    } cases[] = {
        {nullptr, {"ARC", "ZIP", "LZH", "LHA"}},
        {"ARC", {"ARC"}},
        {"", {}},
        {"zip, lha", {"ZIP", "LZH", "LHA"}},
        {"LZH", {"LZH", "LHA"}},
        {"7Z,TAR,RAR", {"7Z", "TAR"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.kinds ? std::string("ZORVARCHIVES=") + c.kinds : "ZORVARCHIVES not set");
        added r = runadd("A=" + img, addkeys(), adddisks, witharchives(c.kinds));
        ASSERT_EQ(r.cat.disks.size(), 1u) << r.shot.all();
        size_t records = 1 + 6; // the disk's ID record, the six archives
        for (const char *ext : {"ARC", "ZIP", "LZH", "LHA", "7Z", "TAR"}) {
            SCOPED_TRACE(ext);
            size_t at = archiveat(r.cat, "K", ext);
            bool read = std::find(c.read.begin(), c.read.end(), ext) != c.read.end();
            EXPECT_EQ(membersafter(r.cat, at), read ? 2u : 0u);
            if (read) records += 2;
            if (!read || std::string(ext) == "ARC") continue;
            // Every kind is read as bsdtar lists it.
            std::string file = std::string("K.") + (std::string(ext) == "LHA" ? "LZH" : ext);
            expectlisted(r.cat, at, pklist::bsdtar(src + "/" + file), names);
        }
        EXPECT_EQ(r.cat.files.size(), records);
        EXPECT_FALSE(r.shot.seen("header")) << r.shot.all();
    }
}

// The offsets at which the local headers of a zip begin, and where each ends.
std::vector<std::pair<size_t, size_t>> localheaders(const std::string &zipbytes)
{
    std::vector<std::pair<size_t, size_t>> out;
    for (size_t at = zipbytes.find("PK\x03\x04"); at != std::string::npos;
         at = zipbytes.find("PK\x03\x04", at + 4)) {
        auto u16 = [&](size_t i) {
            return static_cast<size_t>(static_cast<uint8_t>(zipbytes[i]) |
                                       static_cast<uint8_t>(zipbytes[i + 1]) << 8);
        };
        out.push_back({at, at + 30 + u16(at + 26) + u16(at + 28)});
    }
    return out;
}

TEST_F(pkread_t, damaged_and_foreign_archives_keep_what_was_read_and_say_so)
{
    for (const char *f : {"A.DAT", "B.DAT", "C.DAT"})
        hostfile(f, std::string(1000, f[0]), 770000000);
    zip("-0 -X", "P.ZIP", "A.DAT B.DAT C.DAT");
    std::string p = support::readfile(src + "/P.ZIP");
    std::vector<std::pair<size_t, size_t>> hdr = localheaders(p);
    ASSERT_EQ(hdr.size(), 3u);
    std::vector<listed> plist = zipinfo("P.ZIP");
    std::vector<made> pnames = {{"A.DAT", "A.DAT"}, {"B.DAT", "B.DAT"}, {"C.DAT", "C.DAT"}};

    std::vector<support::lzhmember> lzh = {
        {0, "", "FIRST.TXT", std::string(300, '1'), support::dosstamp(1994, 5, 6, 7, 8, 10)},
        {1, "", "SECOND.TXT", std::string(300, '2'), support::dosstamp(1995, 6, 7, 8, 9, 12)},
        {2, "", "THIRD.TXT", std::string(300, '3'), 800000000},
    };
    std::string two = support::lzharchive({lzh[0], lzh[1]});
    two.pop_back(); // the end byte
    std::string three = support::lzharchive(lzh);
    support::writefile(src + "/WHOLE.LZH", three);
    std::vector<listed> llist = pklist::lhasa(src + "/WHOLE.LZH");
    std::vector<made> lnames = {
        {"first.txt", "FIRST.TXT"}, {"second.txt", "SECOND.TXT"}, {"THIRD.TXT", "THIRD.TXT"}};

    // The zip bomb: a few bytes that claim gigabytes (the data is no deflate
    // stream at all, so any attempt to inflate it would end the list).
    std::string bomb =
        support::ziparchive({{"BOMB.BIN", "\x7f\x13\x99 not deflate", 6000000000ull, 8, 0x58210000},
                             {"BIG.BIN", "\x7f\x13\x99 not deflate", 4000000000ull, 8, 0x58210000},
                             {"small.txt", "hello", 5, 0, 0x58210000}});
    support::writefile(src + "/BOMB.ZIP", bomb);
    std::vector<listed> blist = zipinfo("BOMB.ZIP");
    ASSERT_EQ(blist.size(), 3u);
    ASSERT_EQ(blist[0].size, 6000000000ull) << "zipinfo sees another size than the bomb claims";
    std::vector<made> bnames = {
        {"BOMB.BIN", "BOMB.BIN"}, {"BIG.BIN", "BIG.BIN"}, {"small.txt", "SMALL.TXT"}};

    struct {
        const char *file;
        std::string bytes;
        std::string message; // "" for none
        const std::vector<listed> *list;
        const std::vector<made> *names;
        size_t members; // the first members of the list kept
    } cases[] = {
        {"CUTHEAD.ZIP", p.substr(0, hdr[2].first + 10), "Bad header in A:\\CUTHEAD.ZIP", &plist,
         &pnames, 2},
        {"CUTDATA.ZIP", p.substr(0, hdr[2].second + 500), "Bad header in A:\\CUTDATA.ZIP", &plist,
         &pnames, 3},
        {"CUTHEAD.LZH", two + three.substr(two.size(), 10), "Bad header in A:\\CUTHEAD.LZH", &llist,
         &lnames, 2},
        {"CUTDATA.LZH", three.substr(0, three.size() - 150), "Bad header in A:\\CUTDATA.LZH",
         &llist, &lnames, 3},
        {"BOMB.ZIP", bomb, "", &blist, &bnames, 3},
        {"NOTZIP.ZIP", "this is plain text, no archive", "A:\\NOTZIP.ZIP is not a .ZIP file",
         nullptr, nullptr, 0},
        {"EMPTY.ZIP", "", "A:\\EMPTY.ZIP is not a .ZIP file", nullptr, nullptr, 0},
        {"ARCHIVE.LZH", p, "A:\\ARCHIVE.LZH is not a .LZH file", nullptr, nullptr, 0},
    };
    // Each archive is followed by a file of its own: NAME.ZXT after NAME.ZIP.
    auto nextfile = [](const std::string &archive) {
        return archive.substr(0, archive.find('.') + 2) + "XT";
    };
    std::string img = image("damaged.img", "DAMAGED", "1.44M");
    for (auto &c : cases) {
        ASSERT_TRUE(fx::put(img, c.file, c.bytes));
        ASSERT_TRUE(fx::put(img, nextfile(c.file), "the next file"));
    }
    added r = runadd("A=" + img, addkeys(), adddisks, witharchives(nullptr));
    ASSERT_EQ(r.cat.disks.size(), 1u) << r.shot.all();
    for (auto &c : cases) {
        SCOPED_TRACE(c.file);
        std::string name(c.file);
        size_t dot = name.find('.');
        size_t at = archiveat(r.cat, name.substr(0, dot), name.substr(dot + 1));
        if (!c.message.empty()) {
            EXPECT_TRUE(r.shot.seen(c.message)) << r.shot.all();
        }
        if (c.list)
            expectlisted(r.cat, at, *c.list, *c.names, c.members);
        else
            EXPECT_EQ(membersafter(r.cat, at), 0u);
        // The scan goes on with the directory's next file.
        EXPECT_EQ(archiveat(r.cat, name.substr(0, dot), nextfile(name).substr(dot + 1)),
                  at + 1 + c.members);
    }
    EXPECT_FALSE(r.shot.seen("BOMB.ZIP")) << r.shot.all();
    EXPECT_EQ(r.cat.files[archiveat(r.cat, "BOMB", "ZIP") + 1].size, 0xFFFFFFFFu);
}

TEST_F(pkread_t, an_archive_of_100000_members_stops_at_the_table_limit)
{
    std::vector<support::zipmember> many;
    for (int i = 0; i < 100000; i++) {
        char name[16];
        snprintf(name, sizeof name, "F%05d.TXT", i);
        many.push_back({name, "", 0, 0, 0x58210000});
    }
    support::writefile(src + "/MANY.ZIP", support::ziparchive(many));
    std::string count = support::output("zipinfo -t " + fx::q(src + "/MANY.ZIP"));
    ASSERT_EQ(count.rfind("100000 files", 0), 0u) << count;
    std::vector<support::lzhmember> lots;
    for (int i = 0; i < 3000; i++)
        lots.push_back({i % 3, "", "L" + std::to_string(i) + ".TXT", "",
                        support::dosstamp(1994, 5, 6, 7, 8, 10)});
    std::string lzh = support::lzharchive(lots);

    struct {
        const char *file;
        std::string bytes;
        const char *first; // the first member's name
    } cases[] = {
        {"MANY.ZIP", support::readfile(src + "/MANY.ZIP"), "F00000"},
        {"LOTS.LZH", lzh, "L0"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.file);
        std::string img = image(std::string(c.file) + ".img", "MANY", "fat16");
        ASSERT_TRUE(fx::put(img, "A.TXT", "before"));
        ASSERT_TRUE(fx::put(img, c.file, c.bytes));
        ASSERT_TRUE(fx::put(img, "Z.TXT", "after"));
        limits l = witharchives(nullptr);
        l.files = 500;
        added r = runadd("A=" + img, addkeys(), adddisks, l);
        ASSERT_EQ(r.cat.disks.size(), 1u) << r.shot.all();
        EXPECT_TRUE(r.shot.seen("Reached limit of 500 files")) << r.shot.all();
        // The disk's ID record, A.TXT, the archive, then members up to the limit.
        ASSERT_EQ(r.cat.files.size(), 499u);
        size_t at = archiveat(r.cat, std::string(c.file).substr(0, std::string(c.file).find('.')),
                              std::string(c.file).substr(std::string(c.file).find('.') + 1));
        EXPECT_EQ(at, 2u);
        EXPECT_EQ(membersafter(r.cat, at), 496u);
        EXPECT_EQ(r.cat.files[at + 1].name, c.first);
    }
}

TEST_F(pkread_t, no_header_past_the_member_that_reaches_the_table_limit_is_read)
{
    // Three long names of one alias stem, in byte order 0, A, B (each takes
    // the next tail), in the archive B, A, 0. A member's alias is made among
    // the members read, so B's tells how far the headers were read.
    const char *names[] = {"F1.TXT",
                           "F2.TXT",
                           "F3.TXT",
                           "Long File Name B.txt",
                           "Long File Name A.txt",
                           "Long File Name 0.txt"};
    std::string list;
    for (const char *f : names) {
        hostfile(f, std::string("data of ") + f, 770000000);
        list += " " + fx::q(f);
    }
    zip("-X", "L.ZIP", list);
    std::string bytes = support::readfile(src + "/L.ZIP");
    ASSERT_FALSE(bytes.empty());
    struct {
        uint16_t files;
        std::vector<std::string> members; // in archive order
    } cases[] = {
        {400, {"F1.TXT", "F2.TXT", "F3.TXT", "LONGFI~3.TXT", "LONGFI~2.TXT", "LONGFI~1.TXT"}},
        // The ID record, A.TXT and the archive, then four members: A reaches
        // the limit and is left out; 0, after it, is never read.
        {8, {"F1.TXT", "F2.TXT", "F3.TXT", "LONGFI~2.TXT"}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.files);
        std::string img = image("L" + std::to_string(c.files) + ".img", "LIMIT");
        ASSERT_TRUE(fx::put(img, "A.TXT", "before"));
        ASSERT_TRUE(fx::put(img, "L.ZIP", bytes));
        limits l = witharchives(nullptr);
        l.files = c.files;
        added r = runadd("A=" + img, addkeys(), adddisks, l);
        ASSERT_EQ(r.cat.disks.size(), 1u) << r.shot.all();
        EXPECT_EQ(r.shot.seen("Reached limit of 8 files"), c.files == 8) << r.shot.all();
        size_t at = archiveat(r.cat, "L", "ZIP");
        std::vector<std::string> got;
        for (size_t i = 0; i < membersafter(r.cat, at); i++)
            got.push_back(recname(r.cat.files[at + 1 + i]));
        EXPECT_EQ(got, c.members) << r.shot.all();
    }
}
