// The quiet reader of a database's bytes (the command line reads several
// databases at once with it): a catalogue of its own with every text in the
// arena, the same records readdbbytes reads into cat; a damaged or foreign
// file refused with nothing said and no records left.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/database.h"
#include "console/screen.h"
#include "tests/catalog/dbfix.h"
#include "tests/harness/session.h"
#include "tests/index/catbuild.h"

namespace
{

constexpr uint16_t room = 500;

// Two disks, a subdirectory, an .ARC file with members, texts of every
// length up to the line's room, bit 7 set and an 0x8A in some.
std::string sample()
{
    catbuild::fresh(room, 40, 10);
    catbuild::disk a("QUIET");
    a.dir("\\SUB\\DEEP");
    for (unsigned i = 0; i < 300; i++) {
        char name[9];
        snprintf(name, sizeof name, "Q%05u", i);
        std::string c(i % 250 + 1, static_cast<char>('a' + i % 26));
        if (i % 17 == 0) c[0] = static_cast<char>(0x8A);
        if (i % 13 == 0) c[c.size() / 2] = static_cast<char>(0xE9);
        a.file(name, i % 3 ? "EXE" : "TXT", i * 7, 0x1021, i % 4 ? nullptr : c.c_str(),
               i % 9 ? nullptr : "Cat");
    }
    a.file("PACK", "ARC", 900).member("IN", "DOC", 5, 0x1021, "member text");
    a.done();
    catbuild::disk("OTHER").file("LAST", "BAT", 1).done();
    std::string data = dbfix::written();
    cat.nv = 0;
    freecat(); // no root entry either: the reading takes it from the file
    return data;
}

// A catalogue of the test's own, tables sized to the limits.
struct owncat {
    std::vector<filerec> files = std::vector<filerec>(room);
    std::vector<uint16_t> sellist = std::vector<uint16_t>(room),
                          subdisk = std::vector<uint16_t>(40);
    std::vector<char *> subpath = std::vector<char *>(40);
    std::vector<diskrec> disks = std::vector<diskrec>(10);
    catalogue c;
    owncat()
    {
        c.filetab = files.data();
        c.sellist = sellist.data();
        c.subdisk = subdisk.data();
        c.subpath = subpath.data();
        c.disktab = disks.data();
        c.maxfiles = room;
        c.maxsubdirs = 40;
        c.maxdisks = 10;
    }
};

std::string text(const char *s)
{
    return s ? s : "(none)";
}

bool inside(const char *s, const std::vector<char> &arena)
{
    return !s || (s >= arena.data() && s + strlen(s) < arena.data() + arena.size());
}

} // namespace

TEST(database_quiet, reads_the_records_readdbbytes_reads_with_its_texts_in_the_arena)
{
    const std::string data = sample();
    ASSERT_EQ(readdbbytes(data.data(), data.size(), "T.DIR"), 0);
    owncat o;
    std::vector<char> arena(data.size() + 1);
    textarena a{arena.data(), arena.data() + arena.size()};
    ASSERT_EQ(readdbquiet(o.c, data.data(), data.size(), &a), 0);
    const catalogue &c = o.c;
    ASSERT_EQ(c.nv, cat.nv);
    ASSERT_EQ(c.ns, cat.ns);
    ASSERT_EQ(c.nf, cat.nf);
    for (unsigned d = 0; d < c.nv; d++) {
        EXPECT_STREQ(c.disktab[d].name, cat.disktab[d].name);
        EXPECT_EQ(c.disktab[d].free, cat.disktab[d].free);
    }
    for (unsigned s = 0; s < c.ns; s++) {
        EXPECT_STREQ(c.subpath[s], cat.subpath[s]);
        EXPECT_EQ(c.subdisk[s], cat.subdisk[s]);
        EXPECT_TRUE(inside(c.subpath[s], arena));
    }
    for (unsigned i = 0; i < c.nf; i++) {
        SCOPED_TRACE(i);
        const filerec &f = c.filetab[i], &g = cat.filetab[i];
        EXPECT_STREQ(f.name, g.name);
        EXPECT_STREQ(f.ext, g.ext);
        EXPECT_EQ(f.size, g.size);
        EXPECT_EQ(f.disk, g.disk);
        EXPECT_EQ(f.sub, g.sub);
        EXPECT_EQ(text(f.comment), text(g.comment));
        EXPECT_EQ(text(f.category), text(g.category));
        EXPECT_TRUE(inside(f.comment, arena) && inside(f.category, arena));
    }
    cat.nv = 0;
    freecat();
    mkroot();
}

TEST(database_quiet, refuses_a_damaged_or_foreign_file_and_says_nothing)
{
    const std::string data = sample();
    std::string bad = data;
    bad[0] = 'X';
    std::string wide = data;
    wide[data.find('\n', 9) + 6] = 0x30; // the file count's high byte: beyond the limit
    struct damaged {
        const char *what;
        std::string bytes;
    } cases[] = {
        {"not a database", bad},
        {"too large", wide},
        {"cut in the disk records", data.substr(0, 40)},
        {"cut in a file record", data.substr(0, data.size() - 30)},
        {"cut in the last text", data.substr(0, data.size() - 2)},
        {"empty", ""},
    };
    for (const damaged &d : cases) {
        SCOPED_TRACE(d.what);
        session s;
        screenshot sh = run_child(s, [&] {
            coninit();
            owncat o;
            std::vector<char> arena(d.bytes.size() + 1);
            textarena a{arena.data(), arena.data() + arena.size()};
            result_put("rc", readdbquiet(o.c, d.bytes.data(), d.bytes.size(), &a));
            result_put("counts", std::to_string(o.c.nv) + " " + std::to_string(o.c.ns) + " " +
                                     std::to_string(o.c.nf));
        });
        EXPECT_EQ(sh.value<int>("rc"), 1) << sh.all();
        EXPECT_EQ(sh.value<std::string>("counts"), "0 0 0");
        for (const char *said : {"database", "Database", "Error", "core"})
            EXPECT_FALSE(sh.seen(said)) << said << "\n" << sh.all();
    }
}

TEST(database_quiet, an_arena_too_small_refuses_the_file)
{
    const std::string data = sample();
    owncat o;
    std::vector<char> arena(100);
    textarena a{arena.data(), arena.data() + arena.size()};
    EXPECT_EQ(readdbquiet(o.c, data.data(), data.size(), &a), 1);
    EXPECT_EQ(o.c.nf, 0);
}
