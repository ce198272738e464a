// zorv verify: a byte changed inside one file's data is reported for exactly
// that file; a removed file is missing, an added one new; the untouched disk
// exits 0, a changed one 1.
#include <gtest/gtest.h>

#include "tests/cli/sumfix.h"

namespace
{

std::string bytes(size_t n, unsigned seed)
{
    return sumfix::bytes(n, seed, 7);
}

struct disk {
    std::string dir, img;
    std::string inner; // SUB\INNER.BIN's bytes
};

disk makedisk(const std::string &name)
{
    disk d;
    d.dir = scratchdir(name);
    d.img = fx::mkimage(d.dir, "v.img", "1.44M");
    fx::label(d.img, "VERIFY");
    fx::put(d.img, "KEEP.TXT", bytes(5000, 1));
    fx::put(d.img, "GONE.TXT", bytes(100, 2));
    fx::mkdir(d.img, "SUB");
    d.inner = bytes(9000, 3);
    fx::put(d.img, "SUB/INNER.BIN", d.inner);
    fx::put(d.img, "SUB/SAMESIZE.BIN", bytes(9000, 4));
    sumfix::catalogue(d.dir + "/T.DIR", "A=" + d.img, 1);
    EXPECT_EQ(sumfix::zorv(d.dir, "sums -d T.DIR v.img").status, 0);
    return d;
}

// Flips one bit of the byte at offset at of the bytes of needle in the image.
void flipinside(const std::string &img, const std::string &needle, size_t at,
                const std::string &dir)
{
    support::writefile(dir + "/needle.bin", needle);
    support::sh("python3 -c 'import sys; p=sys.argv[1]; b=bytearray(open(p,\"rb\").read()); "
                "n=open(sys.argv[2],\"rb\").read(); i=b.find(n); assert i>=0 and b.find(n,i+1)<0; "
                "b[i+int(sys.argv[3])]^=0x10; open(p,\"wb\").write(b)' " +
                support::q(img) + " " + support::q(dir + "/needle.bin") + " " + std::to_string(at));
}

} // namespace

TEST(verify, untouched_disk_is_as_catalogued)
{
    disk d = makedisk("verify-same");
    clifix::zrun r = sumfix::zorv(d.dir, "verify -d T.DIR v.img");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "VERIFY: as catalogued, 4 files (v.img)\n");
    clifix::zrun j = sumfix::zorv(d.dir, "verify -d T.DIR --format json v.img");
    EXPECT_EQ(j.status, 0);
    EXPECT_EQ(j.out, "");
}

TEST(verify, a_flipped_byte_is_reported_for_exactly_that_file)
{
    disk d = makedisk("verify-flip");
    flipinside(d.img, d.inner, 4321, d.dir);
    // mtools agrees the file's bytes changed and nothing else did.
    EXPECT_NE(sumfix::mcopysums(d.img, "SUB/INNER.BIN", d.dir),
              sumfix::pysums(d.dir + "/needle.bin"));
    clifix::zrun r = sumfix::zorv(d.dir, "verify -d T.DIR --format json v.img");
    EXPECT_EQ(r.status, 1) << r.err;
    auto f = sumfix::lines(r.out);
    ASSERT_EQ(f.size(), 2u) << r.out;
    EXPECT_EQ(f[0]["status"], "changed");
    EXPECT_EQ(f[0]["path"], "\\SUB\\INNER.BIN");
    EXPECT_EQ(f[0]["detail"], "contents");
    // The stored image is not the one summed either.
    EXPECT_EQ(f[1]["status"], "image");
    clifix::zrun text = sumfix::zorv(d.dir, "verify -d T.DIR v.img");
    EXPECT_EQ(text.status, 1);
    EXPECT_NE(text.out.find("VERIFY: changed \\SUB\\INNER.BIN (contents)"), std::string::npos)
        << text.out;
}

TEST(verify, removed_file_is_missing_and_added_file_is_new)
{
    disk d = makedisk("verify-gone");
    support::sh("MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null mdel -i " + support::q(d.img) +
                " ::GONE.TXT");
    fx::put(d.img, "SUB/ADDED.DOC", "new");
    clifix::zrun r = sumfix::zorv(d.dir, "verify -d T.DIR --format json v.img");
    EXPECT_EQ(r.status, 1) << r.err;
    std::vector<std::string> seen;
    for (auto &o : sumfix::lines(r.out))
        seen.push_back(o["status"].get<std::string>() + " " +
                       (o["path"].is_null() ? "" : o["path"].get<std::string>()));
    EXPECT_EQ(seen,
              (std::vector<std::string>{"new \\SUB\\ADDED.DOC", "missing \\GONE.TXT", "image "}));
}

TEST(verify, a_disk_the_database_does_not_hold_is_an_error)
{
    disk d = makedisk("verify-unknown");
    std::string other = fx::mkimage(d.dir, "o.img", "720K");
    fx::label(other, "STRANGER");
    clifix::zrun r = sumfix::zorv(d.dir, "verify -d T.DIR o.img");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("no disk STRANGER"), std::string::npos) << r.err;
}
