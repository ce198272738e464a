// Damaged ImageDisk files are bad media, lose nothing and leave the next
// image of a changer readable; a disk's plan is checked against its file.
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/dos/dosdisk.h"
#include "platform/drives/drvsrc.h"
#include "platform/drives/imdimg.h"
#include "platform/drives/secplan.h"
#include "platform/sandbox/sandbox.h"
#include "tests/fixtures/images.h"
#include "tests/fixtures/imdwrite.h"
#include "tests/harness/session.h"
#include "tests/platform/drivefix.h"
#include "tests/support/files.h"

namespace
{

using tracks = std::vector<fx::imdtrk>;

// Where the first track record starts in bytes (just after the header's end byte).
size_t firsttrack(const std::string &b)
{
    return b.find('\x1a') + 1;
}

TEST(imdbad, damaged_files_are_bad_media_and_the_next_image_reads)
{
    std::string dir = scratchdir("imd-bad");
    std::string raw = fx::mkimage(dir, "good.img", "360K");
    ASSERT_FALSE(raw.empty());
    ASSERT_TRUE(fx::label(raw, "NEXTDISK"));
    const tracks good = fx::imdtracks(raw, 9, 2);
    const std::string goodbytes = fx::imdbytes(good);
    const size_t t0 = firsttrack(goodbytes);
    auto with = [&](void (*spoil)(tracks &)) {
        tracks t = good;
        spoil(t);
        return fx::imdbytes(t);
    };
    struct {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"cut in the header", goodbytes.substr(0, 20)},
        {"header only", goodbytes.substr(0, t0)},
        {"cut inside the first track", goodbytes.substr(0, t0 + 30)},
        {"cut inside the last record", goodbytes.substr(0, goodbytes.size() - 1)},
        {"size code 7", with([](tracks &t) { t[5].size = 7; })},
        {"size code of a sector size table", with([](tracks &t) { t[0].size = 0xFF; })},
        {"a track claiming 255 sectors of 8192 bytes", goodbytes.substr(0, t0) +
                                                           std::string("\x05\x00\x00\xff\x06", 5) +
                                                           std::string(300, '\x01')},
        {"mode 6", with([](tracks &t) { t[1].mode = 6; })},
        {"cylinder 100", with([](tracks &t) { t.back().cyl = 100; })},
        {"record type 9", with([](tracks &t) { t[2].secs[3].type = 9; })},
        {"128-byte sectors", with([](tracks &t) {
             for (auto &k : t)
                 for (auto &s : k.secs) {
                     k.size = 0;
                     s.data = s.data.substr(0, s.type % 2 == 1 ? 128 : 1);
                 }
         })},
        {"no sector readable", with([](tracks &t) {
             for (auto &k : t)
                 for (auto &s : k.secs) {
                     s.type = 0;
                     s.data.clear();
                 }
         })},
    };
    // The last track's sector count says 255.
    std::string claims = goodbytes;
    claims[fx::imdbytes(tracks(good.begin(), good.end() - 1)).size() + 3] = '\xff';
    std::string stray = goodbytes;
    stray[t0 + 2] = char(stray[t0 + 2] | 0x02); // a head byte with a bit no flag uses
    std::string folder = dir + "/changer";
    ASSERT_EQ(fx::run("mkdir -p " + fx::q(folder)), 0);
    ASSERT_TRUE(support::writefile(folder + "/b-good.imd", goodbytes));
    auto check = [&](const std::string &name, const std::string &bytes) {
        SCOPED_TRACE(name);
        std::string bad = folder + "/a-bad.imd";
        ASSERT_TRUE(support::writefile(bad, bytes));
        mapdrives("A=" + folder + "/*");
        char sec[1024];
        EXPECT_EQ(dos_absread(0, 0, sec), abserr_badmedia);
        EXPECT_EQ(dos_getfree(1).ax, 0xFFFF);
        EXPECT_EQ(support::readfile(bad), bytes);
        drivemap_nextimage();
        ASSERT_EQ(dos_absread(0, 0, sec), 0);
        auto l = findall("A:\\*.*", fa_label);
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(l[0].name, "NEXTDISK");
    };
    for (auto &c : cases)
        check(c.name, c.bytes);
    check("a stray bit in a head byte", stray);
    check("sector count beyond the file", claims);
}

TEST(imdbad, the_decoder_plans_the_disk_and_one_whose_plan_leaves_the_file_is_ended)
{
    std::string dir = scratchdir("imd-plan");
    std::string raw = fx::mkimage(dir, "disk.img", "360K");
    ASSERT_FALSE(raw.empty());
    ASSERT_TRUE(fx::label(raw, "PLANNED"));
    std::string imd = dir + "/disk.imd";
    ASSERT_TRUE(support::writefile(imd, fx::imdbytes(fx::imdtracks(raw, 9, 2))));
    // The drive's first read starts the decoder: the image is parsed there.
    sandbox_end();
    mapdrives("A=" + imd);
    char sec[1024];
    ASSERT_EQ(dos_absread(0, 0, sec), 0);
    pid_t first = sandbox_pid();
    EXPECT_NE(first, 0);
    int fd = open(imd.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(sandbox_testplan(fd), abserr_badmedia);
    EXPECT_EQ(sandbox_pid(), 0);
    memdisk d;
    ASSERT_EQ(sandbox_decode(fd, &d), 0);
    EXPECT_NE(sandbox_pid(), first);
    EXPECT_TRUE(d.bad.empty());
    EXPECT_TRUE(std::string(d.bytes.begin(), d.bytes.end()) == support::readfile(raw));
    close(fd);
}

TEST(imdbad, a_plan_that_does_not_fit_its_file_is_bad_media)
{
    const std::string file = "IMD x\x1a" + std::string(600, 'd');
    const uint8_t *b = reinterpret_cast<const uint8_t *>(file.data());
    auto plan = [](uint32_t secsize, std::vector<secsource> secs) {
        secplan p;
        p.secsize = secsize;
        p.secs = std::move(secs);
        return p;
    };
    const secsource copy{6, secsrc_copy, {}}, fill{6, secsrc_fill, {}},
        none{0, secsrc_nosector, {}}, crc{0, secsrc_crc, {}};
    struct {
        const char *name;
        secplan p;
        int rc;
    } cases[] = {
        {"sound", plan(512, {copy, fill, none, crc}), 0},
        {"a copy past the end", plan(512, {copy, {100, secsrc_copy, {}}}), abserr_badmedia},
        {"a copy from beyond the end", plan(512, {{0xFFFFFFF0u, secsrc_copy, {}}}),
         abserr_badmedia},
        {"a fill from beyond the end", plan(512, {{606, secsrc_fill, {}}}), abserr_badmedia},
        {"an unknown kind", plan(512, {copy, {6, 4, {}}}), abserr_badmedia},
        {"a sector size of 500", plan(500, {copy}), abserr_badmedia},
        {"a sector size of 16384", plan(16384, {none, copy}), abserr_badmedia},
        {"no sectors", plan(512, {}), abserr_badmedia},
        {"none readable", plan(512, {none, crc, none}), abserr_badmedia},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        memdisk d;
        ASSERT_EQ(secplan_apply(c.p, b, file.size(), &d), c.rc);
        if (c.rc != 0) continue;
        ASSERT_EQ(d.bytes.size(), 4u * 512);
        EXPECT_EQ(std::string(d.bytes.begin(), d.bytes.begin() + 1024), std::string(1024, 'd'));
        EXPECT_EQ(d.readerr(0, 1024), 0);
        EXPECT_EQ(d.readerr(1024, 512), abserr_nosector);
        EXPECT_EQ(d.readerr(1536, 512), 0x1004);
        EXPECT_EQ(std::string(d.bytes.begin() + 1536, d.bytes.end()), std::string(512, '\0'));
    }
}

} // namespace
