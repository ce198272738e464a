// The database file read in blocks: texts crossing the block boundary at many
// offsets read back byte-exact through every kind of stream, files cut inside
// a block refused at the right record, and the stream left just past the file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/database.h"
#include "catalog/dbread.h"
#include "catalog/filename.h"
#include "console/screen.h"
#include "platform/dos/dosstream.h"
#include "tests/catalog/dbfix.h"
#include "tests/harness/session.h"
#include "tests/index/catbuild.h"

namespace
{

constexpr unsigned nfiles = 700;

// A text of n characters that tells its record and field apart.
std::string textof(char what, unsigned i, size_t n)
{
    std::string s = std::string(1, what) + std::to_string(i) + ":";
    for (size_t k = 0; s.size() < n; k++)
        s += static_cast<char>('a' + (i + k) % 26);
    s.resize(n);
    return s;
}

size_t commentlen(unsigned i)
{
    return i * 37 % 254 + 1;
}
size_t categorylen(unsigned i)
{
    return i * 11 % 60 + 1;
}

// One disk with a subdirectory and nfiles files of every text length, some
// without a comment or a category: the lines end at many offsets of a block.
void straddling()
{
    catbuild::fresh(nfiles + 100);
    catbuild::disk d("BLOCKS");
    d.dir("\\DEEP\\PATH");
    for (unsigned i = 0; i < nfiles; i++) {
        char name[9];
        snprintf(name, sizeof name, "F%05u", i);
        std::string c = textof('c', i, commentlen(i)), g = textof('g', i, categorylen(i));
        d.file(name, "DAT", i, 0x1021, i % 5 == 0 ? nullptr : c.c_str(),
               i % 7 == 0 ? nullptr : g.c_str());
    }
    d.done();
}

void quietempty()
{
    cat.nv = 0;
    freecat();
    mkroot();
}

// How many lines of data cross a boundary of a block of the reader.
int crossing(const std::string &data)
{
    int n = 0;
    size_t start = 0;
    for (size_t at = data.find('\n'); at != std::string::npos; at = data.find('\n', at + 1)) {
        n += start / dbblock != at / dbblock;
        start = at + 1;
    }
    return n;
}

std::string scratchfile(const std::string &name, const std::string &data)
{
    // A folder per test: ctest runs the tests of this file side by side.
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::string path = scratchdir("dbblocks-" + test) + "/" + name;
    dbfix::spill(path, data);
    return path;
}

// The stream kinds a database is read through, and its bytes read whole
// (the command line's way: one read, then the records taken in memory).
enum class via { memory, dosstream, dosstream2048, bytes };

// A stream over data: in memory, or the program's own stream over a host
// file, as it comes or with the 2048-byte buffer the G command gives it.
FILE *openvia(via how, const std::string &data, std::vector<char> *buf)
{
    if (how == via::memory) {
        buf->assign(data.begin(), data.end());
        return fmemopen(buf->data(), buf->size(), "rb");
    }
    int fd = open(scratchfile("READ.DIR", data).c_str(), O_RDONLY);
    if (fd < 0) return nullptr;
    int err = 0;
    FILE *fp = dos_stream(fdio_new(fd), "rb", &err);
    if (fp && how == via::dosstream2048) {
        buf->resize(2048);
        setvbuf(fp, buf->data(), _IOFBF, 2048);
    }
    return fp;
}

int readvia(via how, const std::string &data)
{
    freecat();
    if (how == via::bytes) return readdbbytes(data.data(), data.size(), "TEST.DIR");
    std::vector<char> buf;
    FILE *fp = openvia(how, data, &buf);
    if (!fp) return -1;
    int rc = readdb(fp, "TEST.DIR");
    fclose(fp);
    return rc;
}

std::string orblank(const char *s)
{
    return s ? s : "(none)";
}

} // namespace

TEST(database_blocks, texts_across_block_boundaries_read_back_byte_exact)
{
    straddling();
    catbuild::snapshot want = catbuild::take();
    const std::string data = dbfix::written();
    ASSERT_GT(data.size(), 40 * dbblock);
    ASSERT_GT(crossing(data), 30); // the fixture does cross the boundaries
    for (via how : {via::memory, via::dosstream, via::dosstream2048, via::bytes}) {
        SCOPED_TRACE(static_cast<int>(how));
        quietempty();
        ASSERT_EQ(readvia(how, data), 0);
        ASSERT_EQ(cat.nf, nfiles + 2); // the root's and the subdirectory's ID records
        for (unsigned i = 0; i < nfiles; i++) {
            const filerec &f = cat.filetab[i + 2];
            SCOPED_TRACE(i);
            EXPECT_EQ(f.size, i);
            EXPECT_EQ(orblank(f.comment), i % 5 ? textof('c', i, commentlen(i)) : "(none)");
            EXPECT_EQ(orblank(f.category), i % 7 ? textof('g', i, categorylen(i)) : "(none)");
        }
        EXPECT_EQ(catbuild::take(), want);
        EXPECT_EQ(dbfix::written(), data);
    }
    quietempty();
}

TEST(database_blocks, lines_read_from_blocks_follow_the_stream_line_rule)
{
    // Lines of every kind (long ones, bit 7 set, 0x8A, empty) placed so they
    // start on every offset near the end of the first block.
    const std::string lines = std::string("line\x8a feed\n") + "Caf\xe9\n" + "\n" +
                              std::string(300, 'L') + "\n" + "short\n" + std::string(7, 'x') +
                              "\n" + "tail without end";
    for (int room : {1, 7, 8, 9, 255, 256}) {
        for (size_t lead = dbblock - 40; lead <= dbblock + 2; lead++) {
            SCOPED_TRACE(std::to_string(room) + " after " + std::to_string(lead));
            std::string data = std::string(lead, '-') + "\n" + lines;
            std::vector<std::string> want, got;
            FILE *a = fmemopen(data.data(), data.size(), "rb");
            FILE *b = fmemopen(data.data(), data.size(), "rb");
            dbcursor cur;
            cur.fp = b;
            char buf[300];
            for (int i = 0; i < 400; i++) {
                char *r = readstr(buf, room, a);
                want.push_back(r ? std::string(buf) : "(eof:" + std::string(buf) + ")");
                r = dbreadstr(buf, room, &cur);
                got.push_back(r ? std::string(buf) : "(eof:" + std::string(buf) + ")");
                if (!r) break;
            }
            fclose(a);
            fclose(b);
            EXPECT_EQ(got, want);
        }
    }
}

TEST(database_blocks, records_read_from_blocks_are_the_bytes_of_the_stream)
{
    // Runs of the record sizes the file holds, starting on every offset near
    // the end of a block, against what fread takes from the same bytes.
    std::string data;
    for (size_t i = 0; i < 3 * dbblock; i++)
        data += static_cast<char>(i * 7 % 251);
    for (size_t size : {1u, 2u, 11u, 15u, 25u}) {
        for (size_t lead = dbblock - 30; lead <= dbblock + 1; lead++) {
            SCOPED_TRACE(std::to_string(size) + " after " + std::to_string(lead));
            FILE *a = fmemopen(data.data(), data.size(), "rb");
            FILE *b = fmemopen(data.data(), data.size(), "rb");
            dbcursor cur;
            cur.fp = b;
            std::string skip(lead, '\0');
            ASSERT_EQ(fread(skip.data(), 1, lead, a), lead);
            ASSERT_TRUE(dbread(&cur, skip.data(), lead));
            for (;;) {
                std::string want(size, '\0'), got(size, '\0');
                bool whole = fread(want.data(), 1, size, a) == size;
                ASSERT_EQ(dbread(&cur, got.data(), size), whole);
                if (!whole) break;
                ASSERT_EQ(got, want);
            }
            fclose(a);
            fclose(b);
        }
    }
}

TEST(database_blocks, a_line_across_a_block_loses_bit_7_as_any_line)
{
    // 32 lines fill the block up to its last 3 bytes, where the text starts.
    std::string data;
    for (int i = 0; i < 31; i++)
        data += std::string(63, '-') + "\n";
    data += std::string(dbblock - 3 - data.size() - 1, '=') + "\n";
    data += "ab\xe9\x8a" + std::string("cd\n");
    FILE *fp = fmemopen(data.data(), data.size(), "rb");
    dbcursor cur;
    cur.fp = fp;
    char buf[256];
    for (int i = 0; i < 32; i++)
        ASSERT_NE(dbreadstr(buf, 255, &cur), nullptr);
    EXPECT_EQ(buf[0], '=');
    ASSERT_NE(dbreadstr(buf, 255, &cur), nullptr);
    EXPECT_STREQ(buf, "abi cd");
    EXPECT_EQ(dbreadstr(buf, 255, &cur), nullptr);
    fclose(fp);
}

TEST(database_blocks, a_file_cut_inside_a_block_is_refused_at_the_record_reached)
{
    straddling();
    const std::string data = dbfix::written();
    quietempty();
    // Where each file record starts.
    std::vector<size_t> starts;
    size_t at = data.find("\\DEEP\\PATH\n") + 11;
    while (at < data.size()) {
        starts.push_back(at);
        at += 25;
        for (int m = 0; m < 2; m++)
            at = data[at] == 'C' ? data.find('\n', at) + 1 : at + 1;
    }
    ASSERT_EQ(starts.size(), nfiles + 2);
    for (via how : {via::dosstream2048, via::bytes})
        for (size_t cut :
             {2 * dbblock - 1, 2 * dbblock, 2 * dbblock + 1, 3 * dbblock + 1000, starts[300],
              starts[300] + 1, starts[300] + 25, starts[300] + 26, data.size() - 1}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(how)) + " cut at " + std::to_string(cut));
            size_t record = 0;
            while (record + 1 < starts.size() && starts[record + 1] <= cut)
                record++;
            session s;
            s.keys = {"Enter", "Enter"};
            screenshot sh = run_child(s, [&] {
                coninit();
                catbuild::fresh(nfiles + 100);
                cat.nv = 0;
                freecat();
                result_put("rc", readvia(how, data.substr(0, cut)));
                result_put("counts", std::to_string(cat.nv) + " " + std::to_string(cat.ns) + " " +
                                         std::to_string(cat.nf));
            });
            EXPECT_EQ(sh.value<int>("rc"), 1) << sh.all();
            EXPECT_EQ(sh.value<std::string>("counts"), "0 1 0") << sh.all();
            std::string msg =
                "Error reading database, nv, ns, nf = 0, 1, " + std::to_string(record) + ".";
            EXPECT_TRUE(sh.seen(msg)) << msg << "\n" << sh.all();
        }
}

TEST(database_blocks, the_stream_stands_just_past_the_database_afterwards)
{
    straddling();
    const std::string data = dbfix::written();
    for (via how : {via::memory, via::dosstream, via::dosstream2048}) {
        SCOPED_TRACE(static_cast<int>(how));
        quietempty();
        freecat();
        std::vector<char> buf;
        FILE *fp = openvia(how, data + "TRAILER", &buf);
        ASSERT_NE(fp, nullptr);
        ASSERT_EQ(readdb(fp, "TEST.DIR"), 0);
        EXPECT_EQ(ftell(fp), static_cast<long>(data.size()));
        char rest[16] = {};
        EXPECT_EQ(fread(rest, 1, sizeof rest - 1, fp), 7u);
        EXPECT_STREQ(rest, "TRAILER");
        fclose(fp);
    }
    quietempty();
}
