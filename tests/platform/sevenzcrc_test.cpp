// The 7z stored-CRC reader on archives 7z makes at test time: every file's
// CRC-32 equals zlib's of its contents, solid or not, header packed or not,
// with filters, encrypted data and many files; packed headers of the other
// coders; and damaged, encrypted or bomb headers refused without a crash.
#include <gtest/gtest.h>

#include "platform/sys/clock.h"
#include "tests/harness/session.h"
#include "tests/platform/sevenzfix.h"

namespace
{

using szfix::srcfile;

const time_t stamp = 1700000000;

// Plain files of several sizes, an empty one, one in a folder, a program
// (7z filters those), and a name no DOS name holds.
std::vector<srcfile> mixed()
{
    return {{"ONE.TXT", szfix::bytes(2000, 1)},
            {"TWO.DAT", szfix::bytes(30000, 2)},
            {"EMPTY.DAT", ""},
            {"SUB/INNER.BIN", szfix::bytes(3333, 3)},
            {"PROG.EXE", szfix::bytes(5000, 4)},
            {"SUB/DEEP/LAST.TXT", szfix::bytes(10, 5)},
            {"long file name.text", szfix::bytes(99, 6)}};
}

std::vector<srcfile> many(size_t n)
{
    std::vector<srcfile> v;
    for (size_t i = 0; i < n; i++) {
        char name[32];
        snprintf(name, sizeof name, "MANY/F%04zu.BIN", i);
        v.push_back({name, szfix::bytes(i * 37 % 1500, unsigned(i + 100))});
    }
    return v;
}

// The DOS name the reader gives a source path ("" for a long name).
std::string dosof(const std::string &path)
{
    return member_dosname(path);
}

// The members found equal the files, in name, size, CRC and stamp.
void expectall(const std::vector<zipcrc> &got, const std::vector<srcfile> &files,
               const std::string &what)
{
    uint16_t date = 0, time = 0;
    dosstamp(stamp, &date, &time);
    ASSERT_EQ(got.size(), files.size()) << what;
    std::map<std::string, const zipcrc *> byname;
    size_t unnamed = 0;
    for (const zipcrc &z : got) {
        if (z.name.empty())
            unnamed++;
        else
            byname[z.name] = &z;
        EXPECT_EQ(z.date, date) << what << " " << z.name;
        EXPECT_EQ(z.time, time) << what << " " << z.name;
    }
    size_t wantunnamed = 0;
    for (const srcfile &f : files) {
        std::string n = dosof(f.path);
        if (n.empty()) {
            wantunnamed++;
            continue;
        }
        ASSERT_TRUE(byname.count(n)) << what << " " << n;
        EXPECT_EQ(byname[n]->size, f.bytes.size()) << what << " " << n;
        EXPECT_EQ(byname[n]->crc, szfix::zcrc(f.bytes)) << what << " " << n;
    }
    EXPECT_EQ(unnamed, wantunnamed) << what;
}

} // namespace

TEST(sevenzcrc, every_member_as_zlib_sums_its_contents)
{
    std::string dir = scratchdir("sevenz-kinds");
    struct kind {
        const char *switches;
        std::vector<srcfile> files;
    };
    const std::vector<kind> kinds = {
        {"-ms=on -mhc=on", mixed()},
        {"-ms=off -mhc=on", mixed()},
        {"-ms=on -mhc=off", mixed()},
        {"-ms=off -mhc=off", mixed()},
        {"-m0=lzma2 -ms=on", mixed()},
        {"-mf=BCJ2 -ms=on", mixed()},    // a coder of four packed streams
        {"-mx=0", mixed()},              // stored data
        {"-psecret -ms=on", mixed()},    // encrypted data, plain header
        {"-ms=on -mhc=on", many(400)},   // one solid folder of many files
        {"-ms=off -mhc=off", many(400)}, // a folder for each
        {"-ms=7f -mhc=on", many(50)},    // folders of seven files
    };
    for (const kind &k : kinds) {
        std::string what = std::string(k.switches) + " " + std::to_string(k.files.size());
        std::string a = szfix::make7z(dir, "t.7z", k.files, k.switches, stamp);
        std::vector<zipcrc> got;
        ASSERT_EQ(szfix::read7z(a, &got), 0) << what;
        expectall(got, k.files, what);
    }
}

TEST(sevenzcrc, an_archive_of_nothing_or_only_empty_files)
{
    std::string dir = scratchdir("sevenz-empty");
    std::string a = szfix::make7z(dir, "e.7z", {{"NONE.DAT", ""}, {"ZERO.TXT", ""}}, "");
    std::vector<zipcrc> got;
    ASSERT_EQ(szfix::read7z(a, &got), 0);
    expectall(got, {{"NONE.DAT", ""}, {"ZERO.TXT", ""}}, "empty files");
    // The signature header alone: no files.
    std::string nothing = szfix::join("", "");
    support::writefile(dir + "/n.7z", nothing);
    got.push_back({});
    EXPECT_EQ(szfix::read7z(dir + "/n.7z", &got), 0);
    EXPECT_TRUE(got.empty());
}

// A plain header rewritten as a packed one: copy and LZMA2 read as 7z's own
// LZMA; a wrong CRC, an encrypted or unknown coder, or a claimed size far
// beyond the stream is refused.
TEST(sevenzcrc, packed_headers_of_each_coder)
{
    std::string dir = scratchdir("sevenz-coders");
    std::vector<srcfile> files = mixed();
    std::string a = szfix::make7z(dir, "plain.7z", files, "-ms=on -mhc=off", stamp);
    szfix::parts p;
    ASSERT_TRUE(szfix::split(support::readfile(a), &p));
    ASSERT_EQ(p.next[0], '\x01');
    std::string props2;
    std::string packed2 = szfix::lzma2(p.next, &props2);
    uint32_t crc = szfix::zcrc(p.next);
    uint64_t size = p.next.size();
    struct rewrite {
        const char *what;
        szfix::recode rc;
        int rc7z;
    };
    const std::vector<rewrite> cases = {
        {"copy", {std::string(1, '\0'), "", p.next, size, crc}, 0},
        {"lzma2", {"\x21", props2, packed2, size, crc}, 0},
        {"copy, wrong crc", {std::string(1, '\0'), "", p.next, size, crc ^ 1}, 1},
        {"lzma2, wrong crc", {"\x21", props2, packed2, size, crc ^ 0x80000000u}, 1},
        {"copy, stream short", {std::string(1, '\0'), "", p.next, size + 1, crc}, 1},
        {"lzma2, size beyond", {"\x21", props2, packed2, size + 5, crc}, 1},
        {"lzma2, 1 TB claimed", {"\x21", props2, packed2, uint64_t(1) << 40, crc}, 1},
        {"lzma2, bad props", {"\x21", "\x7F", packed2, size, crc}, 1},
        {"aes", {"\x06\xF1\x07\x01", std::string(18, '\x11'), p.next, size, crc}, 1},
        {"deflate", {"\x04\x01\x08", "", p.next, size, crc}, 1},
    };
    for (const rewrite &c : cases) {
        support::writefile(dir + "/r.7z", szfix::encoded(p, c.rc));
        std::vector<zipcrc> got;
        EXPECT_EQ(szfix::read7z(dir + "/r.7z", &got), c.rc7z) << c.what;
        if (c.rc7z == 0) {
            expectall(got, files, c.what);
            EXPECT_EQ(support::run("7z t -bso0 -bsp0 " + support::q(dir + "/r.7z")), 0) << c.what;
        } else
            EXPECT_TRUE(got.empty()) << c.what;
    }
}

TEST(sevenzcrc, encrypted_headers_are_refused)
{
    std::string dir = scratchdir("sevenz-aes");
    std::string a = szfix::make7z(dir, "x.7z", mixed(), "-psecret -mhe=on");
    std::vector<zipcrc> got;
    EXPECT_EQ(szfix::read7z(a, &got), 1);
    EXPECT_TRUE(got.empty());
}

// Cut short or with a byte changed in any of the checked parts, an archive
// gives no CRCs (and no crash, no read outside it).
TEST(sevenzcrc, damaged_archives_give_none)
{
    std::string dir = scratchdir("sevenz-damage");
    for (const char *sw : {"-ms=on -mhc=on", "-ms=off -mhc=off"}) {
        std::string whole = support::readfile(szfix::make7z(dir, "d.7z", mixed(), sw));
        szfix::parts p;
        ASSERT_TRUE(szfix::split(whole, &p)) << sw;
        size_t next = 32 + p.packed.size(), n = whole.size();
        struct damage {
            std::string what, bytes;
        };
        std::vector<damage> cases = {
            {"empty", ""},
            {"31 bytes", whole.substr(0, 31)},
            {"signature header only", whole.substr(0, 32)},
            {"half", whole.substr(0, n / 2)},
            {"last byte cut", whole.substr(0, n - 1)},
            {"next header cut", whole.substr(0, next + 3)},
        };
        // Flipped: the signature, the version, the start header's CRC, the
        // next header's place, its CRC, its bytes; the packed header's
        // stream (its tail is just before the next header; its last bytes are the coder's flush)
        // when the header is packed.
        for (size_t at : {size_t(1), size_t(6), size_t(9), size_t(13), size_t(29), next + 1, n - 2,
                          next - 20}) {
            std::string b = whole;
            b[at] = static_cast<char>(b[at] ^ 0x10);
            cases.push_back({"byte " + std::to_string(at) + " changed", b});
        }
        for (const damage &d : cases) {
            support::writefile(dir + "/bad.7z", d.bytes);
            std::vector<zipcrc> got;
            int rc = szfix::read7z(dir + "/bad.7z", &got);
            std::string what = std::string(sw) + ": " + d.what;
            if (d.what == "byte " + std::to_string(next - 20) + " changed" &&
                std::string(sw).find("mhc=off") != std::string::npos) {
                // Member data, not the header: the CRCs read are the ones stored.
                EXPECT_EQ(rc, 0) << what;
                continue;
            }
            EXPECT_EQ(rc, 1) << what;
            EXPECT_TRUE(got.empty()) << what;
        }
    }
}

// Headers as other writers make them: a folder of one file with the CRC in
// the folder's own digests, with and without substreams beside it; 7z itself
// tests each archive first.
TEST(sevenzcrc, crcs_kept_in_the_folders_digests)
{
    std::string dir = scratchdir("sevenz-folders");
    const std::vector<srcfile> files = {{"ALONE.TXT", szfix::bytes(1234, 21)},
                                        {"EMPTY.DAT", ""},
                                        {"PAIR1.BIN", szfix::bytes(500, 22)},
                                        {"PAIR2.BIN", szfix::bytes(700, 23)},
                                        {"LAST.TXT", szfix::bytes(90, 24)}};
    const std::vector<std::vector<std::vector<size_t>>> groupings = {
        {{0}, {2}, {3}, {4}}, // no substreams at all
        {{0}, {2, 3}, {4}},   // folder digests beside substream digests
        {{0, 2, 3, 4}},
    };
    for (const auto &g : groupings) {
        std::string what = std::to_string(g.size()) + " folders";
        support::writefile(dir + "/h.7z", szfix::stored(files, g));
        EXPECT_EQ(support::run("7z t -bso0 -bsp0 " + support::q(dir + "/h.7z")), 0) << what;
        std::vector<zipcrc> got;
        ASSERT_EQ(szfix::read7z(dir + "/h.7z", &got), 0) << what;
        ASSERT_EQ(got.size(), files.size()) << what;
        for (size_t i = 0; i < files.size(); i++) {
            EXPECT_EQ(got[i].name, files[i].path) << what;
            EXPECT_EQ(got[i].size, files[i].bytes.size()) << what;
            EXPECT_EQ(got[i].crc, szfix::zcrc(files[i].bytes)) << what << " " << files[i].path;
        }
    }
}
