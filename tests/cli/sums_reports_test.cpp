// The reports on the checksums: dups --content across databases, find --sum
// by CRC-32, SHA-1 or a prefix.
#include <gtest/gtest.h>

#include "tests/cli/sumfix.h"

namespace
{

struct twodbs {
    std::string dir, one, two;
};

// Disk ONE (in A.DIR) holds PROG.EXE; disk TWO (in B.DIR) holds the same
// bytes as RENAMED.COM with another date, and another PROG.EXE.
twodbs maketwo(const std::string &name)
{
    twodbs t;
    t.dir = scratchdir(name);
    std::string prog(5000, 'p');
    prog += "the program";
    t.one = fx::mkimage(t.dir, "one.img", "720K");
    fx::label(t.one, "ONE");
    fx::put(t.one, "PROG.EXE", prog, "1990-01-02 03:04:06");
    fx::put(t.one, "OTHER.TXT", "something else");
    t.two = fx::mkimage(t.dir, "two.img", "1.44M");
    fx::label(t.two, "TWO");
    fx::mkdir(t.two, "BIN");
    fx::put(t.two, "BIN/RENAMED.COM", prog, "1995-06-07 08:09:10");
    fx::put(t.two, "PROG.EXE", prog + "!", "1990-01-02 03:04:06");
    sumfix::catalogue(t.dir + "/A.DIR", "A=" + t.one, 1);
    sumfix::catalogue(t.dir + "/B.DIR", "A=" + t.two, 1);
    EXPECT_EQ(sumfix::zorv(t.dir, "sums -d A.DIR one.img").status, 0);
    EXPECT_EQ(sumfix::zorv(t.dir, "sums -d B.DIR two.img").status, 0);
    return t;
}

std::vector<std::string> where(const std::string &out)
{
    std::vector<std::string> v;
    for (const auto &o : sumfix::lines(out))
        v.push_back(o["db"].get<std::string>() + " " + o["disk"].get<std::string>() + " " +
                    o["name"].get<std::string>() + "." + o["ext"].get<std::string>());
    return v;
}

} // namespace

TEST(sums_reports, dups_by_content_finds_a_renamed_copy_and_not_a_namesake)
{
    twodbs t = maketwo("sums-dups");
    clifix::zrun r = sumfix::zorv(t.dir, "dups --content -d A.DIR -d B.DIR --format json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(where(r.out),
              (std::vector<std::string>{"A.DIR ONE PROG.EXE", "B.DIR TWO RENAMED.COM"}));
    auto o = sumfix::lines(r.out);
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(o[0]["sha1"], o[1]["sha1"]);
    EXPECT_EQ(o[0]["sha1"], sumfix::mcopysums(t.one, "PROG.EXE", t.dir).substr(9));
    // By name the two PROG.EXE are the duplicates instead.
    clifix::zrun byname = sumfix::zorv(t.dir, "dups -d A.DIR -d B.DIR --format json");
    EXPECT_EQ(where(byname.out),
              (std::vector<std::string>{"A.DIR ONE PROG.EXE", "B.DIR TWO PROG.EXE"}));
    // The listing lines name both copies.
    clifix::zrun text = sumfix::zorv(t.dir, "dups --content -d A.DIR -d B.DIR");
    EXPECT_EQ(text.status, 0);
    EXPECT_NE(text.out.find("RENAMED"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("OTHER"), std::string::npos) << text.out;
    // The uniques by content are every other summed file.
    clifix::zrun uni = sumfix::zorv(t.dir, "uniques --content -d A.DIR -d B.DIR --format json");
    EXPECT_EQ(where(uni.out),
              (std::vector<std::string>{"A.DIR ONE OTHER.TXT", "B.DIR TWO PROG.EXE"}));
}

TEST(sums_reports, find_by_sum_crc_sha1_and_prefix)
{
    twodbs t = maketwo("sums-find");
    std::string s = sumfix::mcopysums(t.one, "PROG.EXE", t.dir);
    std::string crc = s.substr(0, 8), sha1 = s.substr(9);
    std::string upper = sha1;
    for (char &c : upper)
        c = char(toupper(static_cast<unsigned char>(c)));
    const std::vector<std::string> both = {"A.DIR ONE PROG.EXE", "B.DIR TWO RENAMED.COM"};
    for (const std::string &hex : {crc, sha1, sha1.substr(0, 8), sha1.substr(0, 13), upper}) {
        SCOPED_TRACE(hex);
        clifix::zrun r = sumfix::zorv(t.dir, "find -d A.DIR -d B.DIR --format json --sum " + hex);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(where(r.out), both);
    }
    // The other PROG.EXE by its own sum, with a selection beside the flag.
    std::string other = sumfix::mcopysums(t.two, "PROG.EXE", t.dir).substr(9);
    clifix::zrun r =
        sumfix::zorv(t.dir, "find -d A.DIR -d B.DIR --format json --sum " + other + " PROG.EXE");
    EXPECT_EQ(where(r.out), (std::vector<std::string>{"B.DIR TWO PROG.EXE"}));
    // Nothing has this sum: exit 1. Too short or not hex: exit 2 with a message.
    EXPECT_EQ(sumfix::zorv(t.dir, "find -d A.DIR --sum 0123456789").status, 1);
    for (const char *bad :
         {"1234567", "xyz12345678", "0123456789012345678901234567890123456789a"}) {
        clifix::zrun b = sumfix::zorv(t.dir, std::string("find -d A.DIR --sum ") + bad);
        EXPECT_EQ(b.status, 2) << bad;
        EXPECT_NE(b.err.find("--sum"), std::string::npos) << b.err;
    }
}
