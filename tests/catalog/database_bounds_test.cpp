// The database file's stored indices at their limits: the last entry of each
// table is read, one past it refuses the file as a read error.
#include <gtest/gtest.h>

#include <string>

#include "catalog/catalog.h"
#include "catalog/database.h"
#include "console/screen.h"
#include "tests/catalog/dbfix.h"
#include "tests/harness/session.h"
#include "tests/index/catbuild.h"

namespace
{

// The fixture's tables: 2 disks, the root and 3 subdirectories, 11 files.
constexpr uint16_t nv = 2, ns = 4, nf = 11;

// Offset of file record i in the fixture's file.
size_t fileat(const std::string &d, int i)
{
    size_t at = d.find("\\SAVE\\OLD\n") + 10; // past the last path
    for (int k = 0; k < i; k++) {
        at += 25;
        for (int m = 0; m < 2; m++)
            at = d[at] == 'C' ? d.find('\n', at) + 1 : at + 1;
    }
    return at;
}

// The fixture's file with the word at `at` set to v.
std::string withword(size_t at, uint16_t v)
{
    std::string d = dbfix::expected();
    d[at] = static_cast<char>(v & 0xFF);
    d[at + 1] = static_cast<char>(v >> 8);
    return d;
}

struct loaded {
    screenshot sh;
    int rc = -1;
    int nf = -1;
    int sub = -1; // the patched record's subdirectory (or archive) index as read
};

// readdb over data in a headless child, into the fixture's emptied catalogue.
loaded load(const std::string &data, int record)
{
    session s;
    s.keys = {"Enter", "Enter"};
    loaded r;
    r.sh = run_child(s, [&] {
        coninit();
        catbuild::fresh();
        dbfix::build();
        cat.nv = 0; // no "Freeing" message in front of the ones under test
        freecat();
        result_put("rc", dbfix::read(data));
        result_put("nf", cat.nf);
        if (record >= 0 && static_cast<unsigned>(record) < cat.nf)
            result_put("sub", cat.filetab[record].sub);
    });
    r.rc = r.sh.value<int>("rc");
    r.nf = r.sh.value<int>("nf");
    if (r.rc == 0 && record >= 0) r.sub = r.sh.value<int>("sub");
    return r;
}

} // namespace

TEST(database_bounds, the_last_entry_of_each_table_is_read_and_one_past_it_is_refused)
{
    const std::string d = dbfix::expected();
    const size_t owner1 = d.find("\\UTIL\n") - 2; // owner disk of the first subdirectory
    struct {
        const char *what;
        size_t at;
        uint16_t value;
        int record;          // the file record patched, -1 for none
        const char *refusal; // nullptr: the file is read
    } cases[] = {
        {"subdirectory index ns - 1", fileat(d, 1) + 23, ns - 1, 1, nullptr},
        {"subdirectory index ns", fileat(d, 1) + 23, ns, 1,
         "Error reading database, nv, ns, nf = 1, 3, 1."},
        {"disk index nv - 1", fileat(d, 1) + 21, nv - 1, 1, nullptr},
        {"disk index nv", fileat(d, 1) + 21, nv, 1,
         "Error reading database, nv, ns, nf = 1, 3, 1."},
        {"archive index nf - 1", fileat(d, 4) + 23, nf - 1, 4, nullptr},
        {"archive index nf", fileat(d, 4) + 23, nf, 4,
         "Error reading database, nv, ns, nf = 1, 3, 4."},
        {"subdirectory owner nv - 1", owner1, nv - 1, -1, nullptr},
        {"subdirectory owner nv", owner1, nv, -1, "Error reading database, nv, ns, nf = 1, 0, -1."},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        loaded r = load(withword(c.at, c.value), c.record);
        if (c.refusal) {
            EXPECT_EQ(r.rc, 1) << r.sh.all();
            EXPECT_EQ(r.nf, 0) << r.sh.all(); // nothing of the file is kept
            EXPECT_TRUE(r.sh.seen(c.refusal)) << r.sh.all();
        } else {
            EXPECT_EQ(r.rc, 0) << r.sh.all();
            EXPECT_EQ(r.nf, nf) << r.sh.all();
            EXPECT_FALSE(r.sh.seen("Error reading database")) << r.sh.all();
            if (c.record >= 0 && c.at == fileat(d, c.record) + 23) {
                EXPECT_EQ(r.sub, c.value);
            }
        }
    }
}
