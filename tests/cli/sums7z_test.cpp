// zorv sums on a disk holding 7z archives: every member gets the CRC-32 its
// archive stores (header packed or not, solid or not), equal to Python's
// zlib.crc32 of the file; a member of an archive whose header is damaged
// gets none, as a member of an archive kind without stored CRCs.
#include <gtest/gtest.h>

#include "tests/cli/sumfix.h"
#include "tests/support/shell.h"

namespace
{

std::string bytes(size_t n, unsigned seed)
{
    return sumfix::bytes(n, seed, 7);
}

} // namespace

TEST(sums, sevenz_members_get_the_crc_their_archive_stores)
{
    std::string dir = scratchdir("sums-7z");
    std::string img = fx::mkimage(dir, "s.img", "1.44M");
    fx::label(img, "SEVENZ");
    std::string src = dir + "/src";
    support::sh("rm -rf " + support::q(src) + " && mkdir -p " + support::q(src + "/SUB"));
    const std::vector<std::pair<std::string, std::string>> files = {
        {"ONE.TXT", bytes(2000, 1)},
        {"TWO.DAT", bytes(30000, 2)},
        {"EMPTY.DAT", ""},
        {"SUB/INNER.BIN", bytes(3333, 3)},
        {"THREE.BIN", bytes(777, 4)},
        {"FOUR.TXT", bytes(12345, 5)},
        {"FIVE.DAT", bytes(64, 6)},
    };
    for (const auto &[path, b] : files)
        ASSERT_TRUE(support::writefile(src + "/" + path, b));
    std::string in = "cd " + support::q(src) + " && 7z a -bd -bso0 -bsp0 ";
    // A solid archive with a packed header, one of a folder per file with
    // a plain header, and one whose header is damaged once catalogued.
    support::sh(in + "-ms=on -mhc=on ../PACK.7Z ONE.TXT TWO.DAT EMPTY.DAT SUB");
    support::sh(in + "-ms=off -mhc=off ../SPLIT.7Z THREE.BIN FOUR.TXT");
    support::sh(in + "../BAD.7Z FIVE.DAT");
    for (const char *a : {"PACK.7Z", "SPLIT.7Z", "BAD.7Z"})
        support::sh("MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null mcopy -m -i " + support::q(img) + " " +
                    support::q(dir + "/" + a) + " ::" + a);
    sumfix::catalogue(dir + "/T.DIR", "A=" + img, 1, 1, 'A', "ARC,ZIP,7Z");
    // BAD.7Z's start header CRC broken, size and stamp kept: its record
    // still agrees, its members' CRCs cannot be read.
    std::string bad = support::readfile(dir + "/BAD.7Z");
    bad[9] = static_cast<char>(bad[9] ^ 0x55);
    ASSERT_TRUE(support::writefile(dir + "/BAD2.7Z", bad));
    support::sh("touch -r " + support::q(dir + "/BAD.7Z") + " " + support::q(dir + "/BAD2.7Z") +
                " && MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null mcopy -o -m -i " + support::q(img) +
                " " + support::q(dir + "/BAD2.7Z") + " ::BAD.7Z");

    clifix::zrun r = sumfix::zorv(dir, "sums -d T.DIR s.img");
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<std::string, std::string> crc = sumfix::membersums(dir);
    for (const auto &[path, b] : files) {
        std::string name = path.substr(path.rfind('/') + 1);
        support::writefile(dir + "/one.bin", b);
        std::string want =
            name == "FIVE.DAT" ? "none" : sumfix::pysums(dir + "/one.bin").substr(0, 8);
        // Only the CRC-32 the archive holds: no SHA-1 is made without unpacking.
        EXPECT_EQ(crc[name], want) << name;
    }
    EXPECT_EQ(crc.size(), files.size());
    // The archives themselves are read and summed as any file.
    auto got = sumfix::findsums(dir, "-d T.DIR");
    EXPECT_EQ(got["SEVENZ:\\PACK.7Z"], sumfix::pysums(dir + "/PACK.7Z"));
    EXPECT_EQ(got["SEVENZ:\\BAD.7Z"], sumfix::pysums(dir + "/BAD2.7Z"));
    // find --sum finds a member by its stored CRC-32.
    clifix::zrun f = sumfix::zorv(dir, "find -d T.DIR --sum " + crc["FOUR.TXT"]);
    EXPECT_EQ(f.status, 0);
    EXPECT_NE(f.out.find("FOUR"), std::string::npos) << f.out;
}
