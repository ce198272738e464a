// Adding disks from flux images: each catalogues exactly as its raw
// original, record for record; a sector no revolution gives costs only
// what it holds.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "tests/fixtures/fluxenc.h"
#include "tests/index/addfix.h"
#include "tests/index/diskrecs.h"
#include "tests/support/files.h"

namespace
{

// A floppy made with mformat and mcopy, with folders, a file over many
// tracks and a stored .ARC archive of two members.
std::string floppy(const std::string &dir, const std::string &kind)
{
    std::string img = dir + "/" + kind + ".img";
    std::string big;
    for (int i = 0; i < 30000; i++)
        big += char('a' + i * 5 % 26), big += char(i * 77);
    std::string arc = makearc({{"FIRST.TXT", std::string(3000, 'f'), 0x1234, 0x5678},
                               {"SECOND.TXT", std::string(800, 's'), 0x1235, 0x5679}});
    bool ok = fx::run("MTOOLSRC=/dev/null MTOOLS_SKIP_CHECK=1 mformat -C -i " + fx::q(img) +
                      " -f " + kind + " -v ORIG" + kind + " ::") == 0 &&
              fx::mkdir(img, "UTIL") && fx::mkdir(img, "UTIL/OLD") &&
              fx::put(img, "COMMAND.COM", "boot") && fx::put(img, "A.TXT", "a") &&
              fx::put(img, "UTIL/B.EXE", big, "1987-06-05 04:03:02") &&
              fx::put(img, "UTIL/OLD/C.ARC", arc);
    return ok ? img : "";
}

// Adds the disk in A: with the .ARC members catalogued.
added addwitharcs(const std::string &img)
{
    limits l;
    l.arcinfo = 1;
    return runadd("A=" + img, {"Space", "x"}, adddisks, l);
}

} // namespace

class fluxadd_t : public diskadd_t, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(fluxadd_t, every_flux_form_catalogues_like_its_raw_original)
{
    std::string kind = GetParam();
    std::string raw = floppy(dir, kind);
    ASSERT_FALSE(raw.empty());
    added orig = addwitharcs(raw);
    std::vector<diskrecs> want = bydisk(orig.cat);
    ASSERT_EQ(want.size(), 1u) << orig.shot.all();
    EXPECT_EQ(want[0].vol.total, totalbytes(raw));
    EXPECT_EQ(want[0].vol.free, fx::bytesfree(raw));
    // An ID record for each directory, the four files and the two members.
    EXPECT_EQ(want[0].files.size(), 9u);
    fx::fluxopts three{.revs = 3, .jitter = 80, .speed = 1.02, .weak = {{3, 3}, {50, 6}}};
    std::vector<std::string> forms = {
        fx::writescp(raw, dir + "/" + kind + "-1.scp", {.revs = 1, .jitter = 60}),
        fx::writescp(raw, dir + "/" + kind + "-3.scp", three),
        fx::writehfe(raw, dir + "/" + kind + ".hfe", {}),
        fx::writekf(raw, dir + "/" + kind + "-kf", three),
    };
    for (const std::string &img : forms) {
        SCOPED_TRACE(img);
        ASSERT_FALSE(img.empty());
        added r = addwitharcs(img);
        std::vector<diskrecs> got = bydisk(r.cat);
        ASSERT_EQ(got.size(), 1u) << r.shot.all();
        EXPECT_EQ(got[0].vol, want[0].vol);
        EXPECT_EQ(got[0].files, want[0].files);
        EXPECT_EQ(r.cat.subdirs, orig.cat.subdirs);
    }
}

INSTANTIATE_TEST_SUITE_P(floppies, fluxadd_t, ::testing::Values("360", "720", "1200", "1440"));

TEST_F(diskadd_t, a_sector_bad_in_every_revolution_costs_only_the_archive_that_holds_it)
{
    std::string raw = floppy(dir, "1440");
    ASSERT_FALSE(raw.empty());
    added orig = addwitharcs(raw);
    std::vector<diskrecs> want = bydisk(orig.cat);
    ASSERT_EQ(want.size(), 1u) << orig.shot.all();
    // The sector holding the archive's second header.
    size_t at = support::readfile(raw).find("SECOND.TXT");
    ASSERT_NE(at, std::string::npos);
    uint32_t lba = uint32_t(at / 512);
    std::string img =
        fx::writescp(raw, dir + "/bad.scp", {.revs = 3, .jitter = 60, .weak = {{lba, 7}}});
    added r = addwitharcs(img);
    std::vector<diskrecs> got = bydisk(r.cat);
    ASSERT_EQ(got.size(), 1u) << r.shot.all();
    // The archive holding the bad sector reads as far as its reads get (a
    // read that meets the sector fails whole), with the program's message
    // for a damaged archive; every other record is the raw disk's.
    const std::string arc = "A:\\UTIL\\OLD\\C.ARC";
    EXPECT_TRUE(r.shot.contains("Found a bad header extracting info from " + arc) ||
                r.shot.contains(arc + " is not a SEA .ARC file"))
        << r.shot.all();
    auto files = [](auto v) {
        std::erase_if(v, [](auto &f) { return std::get<0>(f) == "(member)"; });
        return v;
    };
    EXPECT_EQ(files(got[0].files), files(want[0].files));
    ASSERT_EQ(files(want[0].files).size(), want[0].files.size() - 2);
    for (auto &f : got[0].files)
        EXPECT_NE(std::get<1>(f), "SECOND"); // its header was in the bad sector
    EXPECT_EQ(got[0].vol.total, want[0].vol.total);
    EXPECT_EQ(got[0].vol.free, want[0].vol.free);
    EXPECT_EQ(r.cat.subdirs, orig.cat.subdirs);
}
