// The .ARC reader on archives made with arc at test time (every header type
// arc writes, plus a hand-made type 1), and on broken and foreign files.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "index/arcread.h"
#include "tests/index/idxfix.h"
#include "catalog/catalog.h"

namespace
{

// One member as nomarch -lvU lists it.
struct listed {
    std::string name;
    // Stays 0 in entries from arcv(), which reads the method only as a word.
    int type;
    uint32_t size;
    int year, month, day, hour, min;
};

std::vector<listed> nomarch(const std::string &path)
{
    std::vector<listed> out;
    std::istringstream in(idxfix::sh("nomarch -lvU " + idxfix::quote(path)));
    std::string line;
    while (std::getline(in, line)) {
        listed m{};
        char name[64], method[64];
        unsigned long csize, size;
        // Only a line that fills all ten fields is a member, which drops headings and totals. The
        // method is read up to its closing parenthesis because it may contain blanks.
        if (sscanf(line.c_str(), "%63s %d (%63[^)]) %lu %lu %d-%d-%d %d:%d", name, &m.type, method,
                   &csize, &size, &m.year, &m.month, &m.day, &m.hour, &m.min) == 10) {
            m.name = name;
            m.size = static_cast<uint32_t>(size);
            out.push_back(m);
        }
    }
    return out;
}

// The same members as arc v lists them: "NAME LENGTH STOWAGE SF SIZE 22 Dec 26 3:36p CRC".
std::vector<listed> arcv(const std::string &dir, const std::string &archive)
{
    static const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::vector<listed> out;
    // arc refuses long paths: it runs in the archive's folder.
    std::istringstream in(idxfix::sh("cd " + idxfix::quote(dir) + " && arc v " + archive));
    std::string line;
    while (std::getline(in, line)) {
        listed m{};
        char name[64], stowage[64], sf[16], mon[8], ampm = 0;
        unsigned long length, now;
        if (sscanf(line.c_str(), "%63s %lu %63s %15s %lu %d %7s %d %d:%d%c", name, &length, stowage,
                   sf, &now, &m.day, mon, &m.year, &m.hour, &m.min, &ampm) != 11)
            continue;
        m.name = name;
        m.size = static_cast<uint32_t>(length);
        // A month name not in the table leaves month at 0, which then fails the comparison with
        // the record.
        for (int k = 0; k < 12; k++)
            if (std::string(mon) == months[k]) m.month = k + 1;
        // Turns the 12-hour clock into 24 hours: 3:36p gives 15, 12:05a gives 0 and 12:05p gives
        // 12.
        m.hour = m.hour % 12 + (ampm == 'p' ? 12 : 0);
        out.push_back(m);
    }
    return out;
}

std::string recname(const filerec &r)
{
    return *r.ext ? std::string(r.name) + "." + r.ext : std::string(r.name);
}

// Member payloads that make arc choose each of its methods.
void makeinputs(const std::string &dir)
{
    std::string noise, skewed, text;
    std::mt19937 gen(7); // the same numbers everywhere
    for (int i = 0; i < 20000; i++) {
        uint32_t x = static_cast<uint32_t>(gen());
        int v = 0;
        // Counts the low one bits, so each value is about half as frequent as the one before: 0 in
        // half of the bytes, 1 in a quarter, with 15 as the ceiling. The skew favours short codes,
        // while the random order leaves few long repeats.
        while (v < 15 && (x >> v & 1))
            v++;
        skewed += static_cast<char>(v); // squeezed: Huffman wins
    }
    for (int i = 0; i < 3000; i++)
        noise += static_cast<char>(gen() >> 24); // stored: nothing compresses it
    for (int i = 0; i < 300; i++)
        text += "the quick brown fox jumps. "; // crunched
    idxfix::writefile(dir + "/NOISE.BIN", noise);
    idxfix::writefile(dir + "/RUNS.BIN", std::string(300, 'x')); // packed
    idxfix::writefile(dir + "/SKEWED.DAT", skewed);
    idxfix::writefile(dir + "/TEXT.TXT", text);
    // A name without a dot must give a record with an empty extension.
    idxfix::writefile(dir + "/A", "no extension");
}

// Each test gets its own folder of payloads, mapped as drive D, and a new catalogue. A test writes
// an archive there, notes cat.nf as the index of the archive's record, calls readarc() and looks
// at the records that follow.
class arcread_t : public ::testing::Test
{
  protected:
    std::string dir;
    void SetUp() override
    {
        dir = scratchdir(
            "arcread-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        makeinputs(dir);
        idxfix::setenvs("D=" + dir);
        idxfix::fresh();
        // With disk number 0 a member's disk field is the arcmember bit alone, which the type 1
        // test relies on.
        cat.nv = 0;
    }
    void TearDown() override { catrelease(); }

    // The archive's own record, as the directory scan makes it, then arcread.
    int readarc(const char *name)
    {
        // The archive's record has to be in the table before arcread runs: members are appended
        // behind it and refer to it by index.
        filerec &r = cat.filetab[cat.nf++];
        r = filerec{};
        splitarc(name, r);
        return arcread("D:\\*.*", name);
    }
    static void splitarc(const char *name, filerec &r)
    {
        std::string s(name);
        // Without a dot, find gives npos and substr(0, npos) takes the whole name.
        size_t dot = s.find('.');
        snprintf(r.name, sizeof r.name, "%s", s.substr(0, dot).c_str());
        snprintf(r.ext, sizeof r.ext, "%s",
                 dot == std::string::npos ? "" : s.substr(dot + 1).c_str());
    }
    // The file list goes to the shell unquoted so that it splits into several arguments; names
    // with blanks or shell characters would not work here.
    void arc(const std::string &flags, const std::string &archive, const std::string &files)
    {
        idxfix::sh("cd " + idxfix::quote(dir) + " && arc " + flags + " " + archive + " " + files);
    }
    // The members arcread made agree with nomarch's listing, in order.
    void expectmembers(const std::string &archive, uint16_t arcidx)
    {
        std::vector<listed> want = nomarch(dir + "/" + archive);
        // The 1 taken off is the archive's own record. A failed ASSERT leaves only this helper,
        // not the calling test.
        ASSERT_EQ(cat.nf - arcidx - 1, static_cast<int>(want.size()));
        // arc's own listing agrees (it gives the year in two digits).
        std::vector<listed> theirs = arcv(dir, archive);
        ASSERT_EQ(theirs.size(), want.size());
        for (size_t i = 0; i < want.size(); i++) {
            const filerec &r = cat.filetab[arcidx + 1 + i];
            SCOPED_TRACE("arc v " + theirs[i].name);
            EXPECT_EQ(recname(r), theirs[i].name);
            EXPECT_EQ(r.size, theirs[i].size);
            // DOS dates hold years since 1980 in the top 7 bits, then 4 bits of month and 5 of
            // day: 0x1021 is 8, 1, 1, or 1 January 1988. The remainder matches arc's two digits,
            // 2026 becoming 26.
            EXPECT_EQ((1980 + (r.date >> 9)) % 100, theirs[i].year);
            EXPECT_EQ((r.date >> 5) & 15, theirs[i].month);
            EXPECT_EQ(r.date & 31, theirs[i].day);
            EXPECT_EQ(r.time >> 11, theirs[i].hour);
            EXPECT_EQ((r.time >> 5) & 63, theirs[i].min);
        }
        for (size_t i = 0; i < want.size(); i++) {
            const filerec &r = cat.filetab[arcidx + 1 + i];
            SCOPED_TRACE(want[i].name);
            EXPECT_EQ(recname(r), want[i].name);
            EXPECT_EQ(r.size, want[i].size);
            EXPECT_EQ(r.disk, cat.nv | arcmember);
            // For a member, sub holds the index of the archive's record, where a loose file has
            // its subdirectory.
            EXPECT_EQ(r.sub, arcidx);
            EXPECT_EQ(1980 + (r.date >> 9), want[i].year);
            EXPECT_EQ((r.date >> 5) & 15, want[i].month);
            EXPECT_EQ(r.date & 31, want[i].day);
            EXPECT_EQ(r.time >> 11, want[i].hour);
            EXPECT_EQ((r.time >> 5) & 63, want[i].min);
            EXPECT_EQ(r.comment, nullptr);
        }
    }
};

} // namespace

// The archives are read one after another into the same catalogue, so arcidx is taken afresh each
// time; the first adds 6 records (itself and 5 members), the next 3. This also shows that members
// link to the right archive when it is not the first record.
TEST_F(arcread_t, members_match_arc_and_nomarch_for_every_method_arc_writes)
{
    struct {
        const char *flags, *archive, *files;
        std::vector<int> types;
    } cases[] = {
        {"a", "MIXED.ARC", "NOISE.BIN RUNS.BIN SKEWED.DAT TEXT.TXT A", {2, 3, 4, 8, 2}},
        {"aq", "SQUASHED.ARC", "TEXT.TXT SKEWED.DAT", {9, 9}},
        {"as", "STORED.ARC", "TEXT.TXT RUNS.BIN", {2, 2}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.archive);
        arc(c.flags, c.archive, c.files);
        std::vector<listed> l = nomarch(dir + "/" + c.archive);
        std::vector<int> types;
        for (auto &m : l)
            types.push_back(m.type);
        // Types are compared as a sorted list, since the order of members in the archive is arc's
        // choice. Duplicates still count, as with the two stored files of MIXED.ARC.
        std::sort(types.begin(), types.end());
        std::vector<int> want = c.types;
        std::sort(want.begin(), want.end());
        ASSERT_EQ(types, want) << "arc chose other methods than this fixture expects";
        uint16_t arcidx = cat.nf;
        EXPECT_EQ(readarc(c.archive), 0);
        expectmembers(c.archive, arcidx);
    }
    // Both bad-header messages contain this word, so one search covers them for all three
    // archives.
    EXPECT_EQ(idxfix::screen().find("header"), std::string::npos) << idxfix::screen();
}

TEST_F(arcread_t, name_field_stops_at_its_nul)
{
    // Unix arc leaves stale bytes after the NUL of the name; write some on purpose.
    arc("a", "STALE.ARC", "A TEXT.TXT");
    std::string bytes = idxfix::readfile(dir + "/STALE.ARC");
    ASSERT_EQ(bytes.substr(2, 2), std::string("A\0", 2));
    // The name field covers bytes 2 to 14, with "A" at 2 and its NUL at 3. Ten bytes replace ten,
    // so the sizes behind the field keep their places. The planted dot would produce a false
    // extension if the reader went past the NUL.
    bytes.replace(4, 10, "XYZ.QQQQQQ");
    idxfix::writefile(dir + "/STALE.ARC", bytes);
    uint16_t arcidx = cat.nf;
    EXPECT_EQ(readarc("STALE.ARC"), 0);
    ASSERT_EQ(cat.nf, arcidx + 3);
    EXPECT_STREQ(cat.filetab[arcidx + 1].name, "A");
    EXPECT_STREQ(cat.filetab[arcidx + 1].ext, "");
    EXPECT_STREQ(cat.filetab[arcidx + 2].name, "TEXT");
    EXPECT_STREQ(cat.filetab[arcidx + 2].ext, "TXT");
}

// A type 1 header has no original-length field and takes 25 bytes instead of 29. A reader that
// expected the longer form would swallow 4 of the 7 data bytes and miss the end marker.
TEST_F(arcread_t, type_one_member_records_its_compressed_size)
{
    // marker, type 1, name[13], compressed size, date, time, CRC; data; end.
    std::string h("\x1A\x01", 2);
    std::string name("OLDFORM.COM", 11);
    name.resize(13, '\0');
    h += name;
    h += std::string("\x07\x00\x00\x00", 4);                      // 7 bytes of data
    h += std::string("\x21\x10", 2) + std::string("\x0B\x48", 2); // 1988-01-01 09:00:22
    h += std::string("\x00\x00", 2);
    h += "1234567";
    h += std::string("\x1A\x00", 2);
    idxfix::writefile(dir + "/OLD.ARC", h);
    uint16_t arcidx = cat.nf;
    EXPECT_EQ(readarc("OLD.ARC"), 0);
    ASSERT_EQ(cat.nf, arcidx + 2);
    const filerec &m = cat.filetab[arcidx + 1];
    EXPECT_STREQ(m.name, "OLDFORM");
    EXPECT_STREQ(m.ext, "COM");
    EXPECT_EQ(m.size, 7u);
    EXPECT_EQ(m.date, 0x1021);
    EXPECT_EQ(m.time, 0x480B);
    EXPECT_EQ(m.disk, arcmember);
}

TEST_F(arcread_t, broken_and_foreign_files)
{
    arc("a", "GOOD.ARC", "TEXT.TXT NOISE.BIN SKEWED.DAT");
    std::string good = idxfix::readfile(dir + "/GOOD.ARC");
    // The first member whole: its 29-byte header and its data.
    uint32_t csize = 0;
    for (int i = 3; i >= 0; i--)
        csize = csize << 8 | static_cast<uint8_t>(good[size_t(15 + i)]);
    std::string first = good.substr(0, 29 + csize);
    // The highest type with a full header, and the lowest one rejected.
    std::string type127 = first + std::string("\x1A\x00", 2);
    type127[1] = '\x7F';
    std::string type128 = first + std::string("\x1A\x00", 2);
    type128[1] = '\x80';
    struct {
        const char *file;
        std::string bytes;
        int members;
        const char *message; // on the screen afterwards, nullptr: nothing at all
    } cases[] = {
        {"EMPTY.ARC", std::string("\x1A\x00", 2), 0, nullptr},
        {"NOTARC.ARC", "just some text", 0, "D:\\NOTARC.ARC is not a SEA .ARC file"},
        {"ZERO.ARC", "", 0, "D:\\ZERO.ARC is not a SEA .ARC file"},
        {"HIGH.ARC", std::string("\x1A\x82xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", 32), 0,
         "Bad header in D:\\HIGH.ARC"},
        {"TYPE127.ARC", type127, 1, nullptr},
        {"TYPE128.ARC", type128, 0, "Bad header in D:\\TYPE128.ARC"},
        {"NOEND.ARC", first, 1, "Found a bad header extracting info from D:\\NOEND.ARC"},
        {"SHORTHDR.ARC", first + std::string("\x1A\x08TEXT", 6), 1,
         "Bad header in D:\\SHORTHDR.ARC"},
        {"CUT.ARC", good.substr(0, good.size() - 10), 3,
         "Found a bad header extracting info from D:\\CUT.ARC"},
        {"JUNK.ARC", first + "junk after data", 1,
         "Found a bad header extracting info from D:\\JUNK.ARC"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.file);
        screenfix::fresh(0);
        idxfix::writefile(dir + "/" + c.file, c.bytes);
        uint16_t arcidx = cat.nf;
        EXPECT_EQ(readarc(c.file), 0);
        EXPECT_EQ(cat.nf - arcidx - 1, c.members);
        std::string s = idxfix::screen();
        if (c.message)
            EXPECT_NE(s.find(c.message), std::string::npos) << s;
        else
            EXPECT_EQ(s.find_first_not_of(" \n"), std::string::npos) << s;
    }
}

TEST_F(arcread_t, archive_that_cannot_be_opened_ends_the_directory)
{
    uint16_t before = cat.nf;
    EXPECT_EQ(readarc("MISSING.ARC"), 1);
    // The archive's own record, added by readarc() before the open was tried, remains, and no
    // member follows it.
    EXPECT_EQ(cat.nf, before + 1);
    EXPECT_NE(idxfix::screen().find("Unable to open D:\\MISSING.ARC"), std::string::npos);
}
