// Flux images decoded: every form of every floppy kind gives back the raw
// image's bytes exactly, through jitter, a fast drive and weak sectors.
#include <gtest/gtest.h>

#include "tests/harness/session.h"
#include "tests/platform/flux/fluxdisk.h"
#include "tests/support/files.h"

namespace
{

using fluxfix::decode;

// How many sectors the disk marks bad.
size_t badcount(const memdisk &d)
{
    size_t n = 0;
    for (uint8_t b : d.bad)
        n += b;
    return n;
}

std::string bytesof(const memdisk &d)
{
    return std::string(d.bytes.begin(), d.bytes.end());
}

struct form {
    const char *name;
    std::string (*write)(const std::string &, const std::string &, const fx::fluxopts &);
    fx::fluxopts o;
};

const form forms[] = {
    {"scp1", fx::writescp, {.revs = 1, .jitter = 60}},
    // A weak sector (the boot sector's neighbour, in the first FAT) spoiled in
    // the first two revolutions, on a drive 2 % fast.
    {"scp3", fx::writescp, {.revs = 3, .jitter = 90, .speed = 1.02, .weak = {{1, 3}, {40, 5}}}},
    {"slow", fx::writescp, {.revs = 1, .jitter = 40, .speed = 0.97}},
    {"hfe", fx::writehfe, {}},
    {"kf", fx::writekf, {.revs = 2, .jitter = 60, .weak = {{2, 1}}}},
};

class fluxkind : public ::testing::TestWithParam<const char *>
{
};

TEST_P(fluxkind, every_form_gives_the_raw_bytes_back)
{
    std::string kind = GetParam();
    std::string dir = scratchdir("flux-decode-" + kind);
    std::string raw = fluxfix::floppy(dir, kind + ".img", kind);
    ASSERT_FALSE(raw.empty());
    std::string want = support::readfile(raw);
    for (const form &f : forms) {
        SCOPED_TRACE(kind + " as " + f.name);
        std::string out = f.write(raw, dir + "/" + kind + "." + f.name, f.o);
        ASSERT_FALSE(out.empty());
        auto d = decode(out);
        ASSERT_EQ(d.rc, 0);
        EXPECT_EQ(badcount(d.disk), 0u);
        ASSERT_EQ(d.disk.bytes.size(), want.size());
        EXPECT_TRUE(want == bytesof(d.disk));
    }
}

INSTANTIATE_TEST_SUITE_P(floppies, fluxkind, ::testing::ValuesIn(fluxfix::kinds));

TEST(fluxdecode, a_double_density_disk_in_a_360_rpm_drive_reads_at_300_kbits)
{
    std::string dir = scratchdir("flux-300k");
    std::string raw = fluxfix::floppy(dir, "360.img", "360");
    ASSERT_FALSE(raw.empty());
    for (double speed : {0.98, 1.0, 1.03}) {
        SCOPED_TRACE(speed);
        fx::fluxopts o{.revs = 1, .jitter = 60, .speed = speed, .kbps = 300, .rpm = 360};
        auto d = decode(fx::writescp(raw, dir + "/hd.scp", o));
        ASSERT_EQ(d.rc, 0);
        EXPECT_EQ(badcount(d.disk), 0u);
        EXPECT_TRUE(bytesof(d.disk) == support::readfile(raw));
    }
}

TEST(fluxdecode, a_sector_bad_in_every_revolution_is_marked_and_nothing_else)
{
    std::string dir = scratchdir("flux-bad");
    std::string raw = fluxfix::floppy(dir, "1440.img", "1440");
    ASSERT_FALSE(raw.empty());
    std::string want = support::readfile(raw);
    for (const char *how : {"scp", "kf", "hfe"}) {
        SCOPED_TRACE(how);
        fx::fluxopts o{.revs = 3, .jitter = 50, .weak = {{100, 7}, {2000, 7}, {2001, 2}}};
        std::string out = dir + "/bad." + how;
        std::string p = how == std::string("scp")  ? fx::writescp(raw, out, o)
                        : how == std::string("kf") ? fx::writekf(raw, out, o)
                                                   : fx::writehfe(raw, out, o);
        auto d = decode(p);
        ASSERT_EQ(d.rc, 0);
        ASSERT_EQ(d.disk.bad.size(), 2880u);
        std::string got = bytesof(d.disk);
        for (size_t s = 0; s < d.disk.bad.size(); s++) {
            bool bad = s == 100 || s == 2000;
            EXPECT_EQ(d.disk.readerr(s * 512, 512), bad ? flux_crcerror : 0) << s;
            if (!bad) {
                EXPECT_EQ(want.substr(s * 512, 512), got.substr(s * 512, 512)) << s;
            }
        }
    }
}

} // namespace
