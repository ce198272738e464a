// The first screen page of F over a disk indexed from an image made with
// mtools and arc, character for character.
#include <gtest/gtest.h>

#include <string>

#include "index/diskadd.h"
#include "tests/fixtures/images.h"
#include "tests/report/findexample.h"
#include "tests/report/listing_fix.h"

// Bytes that no packing method of arc makes smaller, so the member is stored.
static std::string noise(size_t n)
{
    std::string s;
    uint32_t x = 2463534242u;
    for (size_t i = 0; i < n; i++) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        s += static_cast<char>(x >> 24);
    }
    return s;
}

// SYSTEM: COMMAND.COM in the root; README, TOOLS.ARC (holding GREP.EXE) in
// \UTIL. The archive is padded behind its end mark to its catalogued size.
static std::string systemdisk(const std::string &dir)
{
    std::string img = fx::mkimage(dir, "system.img", "360K");
    if (img.empty()) return "";
    std::string work = dir + "/arcwork";
    fx::run("rm -rf " + fx::q(work) + " && mkdir -p " + fx::q(work));
    std::ofstream(work + "/GREP.EXE", std::ios::binary) << noise(1534);
    bool ok = fx::run("cd " + fx::q(work) + " && touch -d '1988-05-30 22:14:06' GREP.EXE && " +
                      "arc a TOOLS.ARC GREP.EXE >/dev/null") == 0;
    std::string arc = lfix::readfile(work + "/TOOLS.ARC");
    ok = ok && arc.size() <= 4821;
    arc.resize(4821, '\0');
    ok = ok && fx::label(img, "SYSTEM") &&
         fx::put(img, "COMMAND.COM", std::string(8192, 'C'), "1987-03-17 12:00:00") &&
         fx::mkdir(img, "UTIL") &&
         fx::put(img, "UTIL/README", std::string(1234, 'r'), "1988-11-02 09:30:14") &&
         fx::put(img, "UTIL/TOOLS.ARC", arc, "1988-06-01 18:02:40");
    return ok ? img : "";
}

TEST(listing_golden, find_lists_the_indexed_system_disk)
{
    std::string dir = scratchdir("listing-golden-images");
    std::string img = systemdisk(dir);
    ASSERT_FALSE(img.empty());
    // Indexing: the space bar, then x to stop; F: RETURN at the option line.
    auto r = lfix::run("golden-find", {"Space", "x", "Enter"},
                       [] {
                           cfg.arcinfo = 1;
                           diskadd(0, 0);
                           sel.skipid = 0;
                           listfiles(k_find);
                       },
                       "1988-12-03 09:05:00", {{"ZORVDRIVES", "A=" + img}});
    ASSERT_TRUE(r.shot.script_ended) << r.shot.all();
    const std::vector<std::string> &want = findexample;
    EXPECT_EQ(lfix::rows(r.shot, 0, 8), want) << r.shot.all();
    EXPECT_EQ(r.shot.row(9), "");
}
