// zorv add --sums: the disks taken get the sums Python gives for their files
// and images; a replaced disk's sums follow its new reading; without --sums,
// or with --dry-run, no checksum file is written.
#include <gtest/gtest.h>

#include "tests/cli/sumfix.h"
#include "tests/fixtures/packed.h"

namespace
{

std::string disk(const std::string &dir, const std::string &name, const std::string &label,
                 const std::string &body)
{
    std::string img = fx::mkimage(dir, name, "1.44M");
    fx::label(img, label);
    fx::put(img, "ROOT.TXT", body + " at the root");
    fx::mkdir(img, "DEEP");
    fx::put(img, "DEEP/INSIDE.BIN", std::string(40000, 'i') + body);
    fx::put(img, "ZERO.DAT", "");
    return img;
}

} // namespace

TEST(add_sums, the_disks_taken_get_their_sums)
{
    std::string dir = scratchdir("add-sums");
    sumfix::quietenv();
    std::string a = disk(dir, "a.img", "FIRST", "one"), b = disk(dir, "b.img", "SECOND", "two");
    std::string gz = fx::convert(b, dir, "b.img.gz", "gz");
    clifix::zrun r = sumfix::zorv(dir, "add -q --sums -d NEW.DIR a.img b.img.gz");
    ASSERT_EQ(r.status, 0) << r.err;
    auto got = sumfix::findsums(dir, "-d NEW.DIR");
    for (auto [img, name] : {std::pair{a, "FIRST"}, std::pair{b, "SECOND"}})
        for (const char *f : {"ROOT.TXT", "DEEP/INSIDE.BIN", "ZERO.DAT"}) {
            std::string k = std::string(name) + ":\\" + f;
            std::replace(k.begin(), k.end(), '/', '\\');
            EXPECT_EQ(got[k], sumfix::mcopysums(img, f, dir)) << k;
        }
    auto vols = sumfix::volumes(dir, "-d NEW.DIR");
    EXPECT_EQ(sumfix::imagetext(vols["FIRST"]["image"]), sumfix::pyimage(a));
    EXPECT_EQ(sumfix::imagetext(vols["SECOND"]["image"]), sumfix::pyimage(gz));
    EXPECT_EQ(sumfix::imagetext(vols["SECOND"]["sectors"]), sumfix::pyimage(b));

    // Read again with --replace after a file changed: the new sums only.
    fx::put(a, "ROOT.TXT", "changed", "1999-09-09 09:09:10");
    r = sumfix::zorv(dir, "add -q --sums --replace -d NEW.DIR a.img");
    ASSERT_EQ(r.status, 0) << r.err;
    got = sumfix::findsums(dir, "-d NEW.DIR");
    EXPECT_EQ(got["FIRST:\\ROOT.TXT"], sumfix::mcopysums(a, "ROOT.TXT", dir));
    EXPECT_EQ(got["SECOND:\\ZERO.DAT"], "00000000 da39a3ee5e6b4b0d3255bfef95601890afd80709");
    std::string sums = support::readfile(dir + "/NEW.SUM");
    EXPECT_EQ(std::count(sums.begin(), sums.end(), '\n'), 1 + 2 + 6) << sums;
}

TEST(add_sums, without_the_flag_or_on_a_dry_run_no_checksum_file)
{
    std::string dir = scratchdir("add-nosums");
    sumfix::quietenv();
    disk(dir, "a.img", "FIRST", "one");
    EXPECT_EQ(sumfix::zorv(dir, "add -q --sums --dry-run -d NEW.DIR a.img").status, 0);
    EXPECT_FALSE(support::fileexists(dir + "/NEW.SUM"));
    EXPECT_EQ(sumfix::zorv(dir, "add -q -d NEW.DIR a.img").status, 0);
    EXPECT_TRUE(support::fileexists(dir + "/NEW.DIR"));
    EXPECT_FALSE(support::fileexists(dir + "/NEW.SUM"));
    auto got = sumfix::findsums(dir, "-d NEW.DIR");
    EXPECT_EQ(got["FIRST:\\ROOT.TXT"], "");
}
