// zorv identify: a DAT written here with the SHA-1 of one image names it (by
// the stored file, or by the sector bytes for a compressed copy); a DAT with
// a wrong CRC names nothing; a malformed DAT is said so with exit status 2.
#include <gtest/gtest.h>

#include "tests/cli/sumfix.h"
#include "tests/fixtures/packed.h"

namespace
{

struct setup {
    std::string dir, a, b;
};

// Two disks catalogued and summed: KNOWN and OTHER.
setup make(const std::string &name)
{
    setup s;
    s.dir = scratchdir(name);
    s.a = fx::mkimage(s.dir, "known.img", "720K");
    fx::label(s.a, "KNOWN");
    fx::put(s.a, "GAME.EXE", std::string(20000, 'g'));
    s.b = fx::mkimage(s.dir, "other.img", "1.44M");
    fx::label(s.b, "OTHER");
    fx::put(s.b, "NOTES.TXT", "other");
    sumfix::catalogue(s.dir + "/T.DIR", "A=" + s.a + "," + s.b, 2);
    EXPECT_EQ(sumfix::zorv(s.dir, "sums -d T.DIR known.img other.img").status, 0);
    return s;
}

std::string field(const std::string &sums, int n)
{
    std::istringstream in(sums);
    std::string f;
    for (int i = 0; i <= n; i++)
        in >> f;
    return f;
}

void writedat(const std::string &path, const std::string &roms)
{
    support::writefile(path,
                       "<?xml version=\"1.0\"?>\n"
                       "<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
                       "\"http://www.logiqx.com/Dats/datafile.dtd\">\n"
                       "<datafile>\n<header><name>Test set</name></header>\n" +
                           roms + "</datafile>\n");
}

} // namespace

TEST(identify, a_dat_with_the_sha1_names_the_image)
{
    setup s = make("identify-sha1");
    std::string sha1 = field(sumfix::pyimage(s.a), 2);
    writedat(s.dir + "/set.dat",
             "<game name=\"Known Game (1989)\">\n<description>x</description>\n"
             "<rom name=\"known.img\" size=\"737280\" sha1=\"" +
                 sha1 +
                 "\"/>\n</game>\n"
                 "<game name=\"Unrelated\"><rom name=\"u.img\" crc=\"12345678\"/></game>\n");
    clifix::zrun r = sumfix::zorv(s.dir, "identify -d T.DIR --dat set.dat");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "KNOWN: Known Game (1989) / known.img (stored image, set.dat)\nOTHER: unknown\n");
    clifix::zrun j = sumfix::zorv(s.dir, "identify -d T.DIR --dat set.dat --format json");
    auto o = sumfix::lines(j.out);
    ASSERT_EQ(o.size(), 2u);
    EXPECT_EQ(o[0]["game"], "Known Game (1989)");
    EXPECT_EQ(o[0]["matched"], "image");
    EXPECT_TRUE(o[1]["game"].is_null());
}

TEST(identify, a_compressed_copy_is_named_by_its_sector_bytes)
{
    setup s = make("identify-sectors");
    std::string gz = fx::convert(s.a, s.dir, "known.img.gz", "gz");
    ASSERT_EQ(sumfix::zorv(s.dir, "sums -d T.DIR known.img.gz").status, 0);
    std::string img = sumfix::pyimage(s.a);
    writedat(s.dir + "/set.dat", "<machine name=\"Known\"><rom name=\"known.img\" crc=\"" +
                                     field(img, 0) + "\" md5=\"" + field(img, 1) + "\" sha1=\"" +
                                     field(img, 2) + "\"/></machine>\n");
    clifix::zrun r = sumfix::zorv(s.dir, "identify -d T.DIR --dat set.dat");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("KNOWN: Known / known.img (sector bytes, set.dat)"), std::string::npos)
        << r.out;
}

TEST(identify, a_wrong_crc_names_nothing)
{
    setup s = make("identify-wrong");
    std::string img = sumfix::pyimage(s.a);
    std::string crc = field(img, 0);
    crc[0] = crc[0] == '0' ? '1' : '0';
    // The right SHA-1 beside a wrong CRC: the DAT does not describe this image.
    writedat(s.dir + "/wrong.dat",
             "<game name=\"Near\"><rom name=\"n.img\" crc=\"" + crc +
                 "\"/></game>\n<game name=\"Nearer\"><rom name=\"m.img\" crc=\"" + crc +
                 "\" sha1=\"" + field(img, 2) + "\"/></game>\n");
    clifix::zrun r = sumfix::zorv(s.dir, "identify -d T.DIR --dat wrong.dat");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.out, "KNOWN: unknown\nOTHER: unknown\n");
}

TEST(identify, a_malformed_dat_is_an_error)
{
    setup s = make("identify-bad");
    struct {
        const char *what, *text, *says;
    } cases[] = {
        {"unclosed element", "<datafile><game name=\"x\"><rom name=\"a\" crc=\"1\"/></datafile>",
         "mismatched tag"},
        {"not XML", "CRC32 1234abcd disk.img\n", "syntax error"},
        {"another root", "<softwarelist/>", "not a DAT file"},
        {"a sum that is no hex",
         "<datafile><game name=\"g\"><rom name=\"r\" sha1=\"zz\"/></game></datafile>", "not hex"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        support::writefile(s.dir + "/bad.dat", c.text);
        clifix::zrun r = sumfix::zorv(s.dir, "identify -d T.DIR --dat bad.dat");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("bad.dat: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // A DAT that does not exist is an error too.
    EXPECT_EQ(sumfix::zorv(s.dir, "identify -d T.DIR --dat none.dat").status, 2);
}
