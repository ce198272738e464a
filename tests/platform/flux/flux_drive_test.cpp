// Flux images as drives: each reads like its raw original wherever a raw
// image may stand, a sector no revolution gives is a CRC error for the file
// holding it alone, and damaged images are bad media that stop nothing.
#include <cstring>
#include <gtest/gtest.h>

#include "platform/dos/dosdisk.h"
#include "platform/dos/dosfile.h"
#include "platform/sandbox/sandbox.h"
#include "tests/fixtures/packed.h"
#include "tests/harness/session.h"
#include "tests/platform/drivefix.h"
#include "tests/platform/flux/fluxdisk.h"
#include "tests/support/files.h"

namespace
{

constexpr int everything = fa_dir | fa_hidden | fa_system | fa_label;

// A file's bytes through the DOS services, and whether the stream failed.
struct content {
    std::string bytes;
    bool failed = false;
    int openerr = 0;
};
content readall(const std::string &dosname)
{
    content c;
    FILE *f = dos_fopen(dosname.c_str(), "rb", &c.openerr);
    c.bytes = support::readstream(f, &c.failed);
    return c;
}

const char *const files[] = {"A:\\README.TXT", "A:\\DOCS\\A.DOC", "A:\\DOCS\\OLD\\B.BIN",
                             "A:\\LAST.TXT"};

// The same files of B: and A: byte for byte.
void samefiles()
{
    for (const char *f : files) {
        SCOPED_TRACE(f);
        std::string other = std::string("B") + (f + 1);
        content a = readall(f), b = readall(other);
        ASSERT_EQ(a.openerr, 0);
        EXPECT_FALSE(b.failed);
        EXPECT_GT(a.bytes.size(), 0u);
        EXPECT_TRUE(a.bytes == b.bytes);
    }
}

TEST(fluxdrive, each_form_reads_like_its_raw_image_by_path_in_changers_and_packed)
{
    std::string dir = scratchdir("flux-drive");
    for (std::string kind : {"360", "1440"}) {
        std::string raw = fluxfix::floppy(dir, kind + ".img", kind);
        ASSERT_FALSE(raw.empty());
        fx::fluxopts o{.revs = 3, .jitter = 70, .speed = 1.02, .weak = {{5, 3}}};
        std::vector<std::string> forms = {
            fx::writescp(raw, dir + "/" + kind + ".scp", o),
            fx::writehfe(raw, dir + "/" + kind + ".hfe", {}), // one revolution, no weak sector
            fx::writekf(raw, dir + "/" + kind + "-kf", o),
            dir + "/" + kind + "-kf/track00.1.raw", // one stream names its set
        };
        std::string gz = fx::convert(forms[1], dir, kind + ".hfe.gz", "gz");
        forms.push_back(gz);
        for (const std::string &img : forms) {
            SCOPED_TRACE(img);
            ASSERT_FALSE(img.empty());
            mapdrives("A=" + raw + ";B=" + img);
            sandbox_end();
            char sec[1024];
            ASSERT_EQ(dos_absread(1, 0, sec), 0);
            EXPECT_NE(sandbox_pid(), 0); // decoded in the decoder process
            sametree("A:\\", "B:\\", 3);
            dosfree fa = dos_getfree(1), fb = dos_getfree(2);
            EXPECT_EQ(fa.ax, fb.ax);
            EXPECT_EQ(fa.bx, fb.bx);
            EXPECT_EQ(fa.dx, fb.dx);
            samefiles();
        }
    }
}

TEST(fluxdrive, flux_images_and_stream_folders_mix_in_a_folder_changer)
{
    std::string dir = scratchdir("flux-changer");
    std::string set = dir + "/set";
    ASSERT_EQ(fx::run("mkdir -p " + fx::q(set)), 0);
    std::vector<std::string> labels;
    for (int n = 0; n < 3; n++) {
        std::string raw = fluxfix::floppy(dir, "d" + std::to_string(n) + ".img", "720");
        ASSERT_FALSE(raw.empty());
        ASSERT_TRUE(fx::label(raw, "FLUX" + std::to_string(n)));
        std::string out = set + "/d" + std::to_string(n);
        fx::fluxopts o{.revs = 2, .jitter = 50};
        ASSERT_FALSE((n == 0   ? fx::writescp(raw, out + ".scp", o)
                      : n == 1 ? fx::writehfe(raw, out + ".hfe", o)
                               : fx::writekf(raw, out, o))
                         .empty());
    }
    mapdrives("A=" + set + "/*");
    std::vector<std::string> seen;
    for (int i = 0; i < 4; i++, drivemap_nextimage()) {
        auto l = findall("A:\\*.*", fa_label);
        seen.push_back(l.empty() ? "(none)" : l[0].name);
    }
    // In name order: d0.scp, d1.hfe, the folder d2, then round again.
    EXPECT_EQ(seen, (std::vector<std::string>{"FLUX0", "FLUX1", "FLUX2", "FLUX0"}));
}

// The sector of the raw image that holds marker.
uint32_t sectorof(const std::string &raw, const std::string &marker)
{
    size_t at = support::readfile(raw).find(marker);
    EXPECT_NE(at, std::string::npos);
    return uint32_t(at / 512);
}

TEST(fluxdrive, a_sector_no_revolution_gives_is_a_crc_error_for_its_file_alone)
{
    std::string dir = scratchdir("flux-crc");
    std::string raw = fluxfix::floppy(dir, "1440.img", "1440");
    ASSERT_FALSE(raw.empty());
    uint32_t lba = sectorof(raw, std::string(600, 'z')) + 2; // inside LAST.TXT
    fx::fluxopts o{.revs = 3, .jitter = 60, .weak = {{lba, 7}}};
    for (const std::string &img :
         {fx::writescp(raw, dir + "/bad.scp", o), fx::writekf(raw, dir + "/bad-kf", o),
          fx::writehfe(raw, dir + "/bad.hfe", o)}) {
        SCOPED_TRACE(img);
        mapdrives("A=" + raw + ";B=" + img);
        char sec[1024], want[1024];
        EXPECT_EQ(dos_absread(1, lba, sec), flux_crcerror);
        ASSERT_EQ(dos_absread(0, lba + 1, want), 0);
        ASSERT_EQ(dos_absread(1, lba + 1, sec), 0);
        EXPECT_EQ(memcmp(sec, want, 512), 0);
        sametree("A:\\", "B:\\", 3);
        content bad = readall("B:\\LAST.TXT");
        EXPECT_TRUE(bad.failed);
        EXPECT_LT(bad.bytes.size(), 5000u);
        // What came before the bad sector is the file's own, nothing after it.
        EXPECT_EQ(bad.bytes, std::string(bad.bytes.size(), 'z'));
        for (const char *f : {"B:\\README.TXT", "B:\\DOCS\\A.DOC", "B:\\DOCS\\OLD\\B.BIN"}) {
            SCOPED_TRACE(f);
            content a = readall(std::string("A") + (f + 1)), b = readall(f);
            EXPECT_FALSE(b.failed);
            EXPECT_TRUE(a.bytes == b.bytes);
        }
    }
}

// Writes bytes to dir/name and returns the path.
std::string file(const std::string &dir, const std::string &name, const std::string &bytes)
{
    std::string p = dir + "/" + name;
    EXPECT_TRUE(support::writefile(p, bytes));
    return p;
}

void put32(std::string &s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        s[at + size_t(i)] = char(v >> (8 * i));
}
uint32_t get32(const std::string &s, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; i--)
        v = v << 8 | uint8_t(s[at + size_t(i)]);
    return v;
}

TEST(fluxdrive, damaged_flux_images_are_bad_media_and_the_next_image_reads)
{
    std::string dir = scratchdir("flux-damage");
    std::string raw = fluxfix::floppy(dir, "good.img", "360");
    ASSERT_FALSE(raw.empty());
    ASSERT_TRUE(fx::label(raw, "GOODONE"));
    fx::fluxopts o{.revs = 2};
    std::string scp = support::readfile(fx::writescp(raw, dir + "/good.scp", o));
    std::string hfe = support::readfile(fx::writehfe(raw, dir + "/good.hfe", o));
    fx::fluxopts none = o;
    none.nomarks = true;
    std::string blank = support::readfile(fx::writescp(raw, dir + "/blank.scp", none));
    ASSERT_GT(scp.size(), 10000u);
    size_t trk0 = get32(scp, 0x10);
    ASSERT_EQ(scp.substr(trk0, 3), "TRK");
    auto patched = [](std::string s, size_t at, uint32_t v) {
        put32(s, at, v);
        return s;
    };
    std::string empty0 = scp; // track 0's revolutions without a single flux
    put32(empty0, trk0 + 4 + 4, 0);
    put32(empty0, trk0 + 16 + 4, 0);
    std::string hfecut = hfe;
    hfecut[512] = '\xFF'; // track 0 starts at block 0xFFFF
    hfecut[513] = '\xFF';
    std::string hfelong = hfe;
    hfelong[512 + 4 * 39 + 2] = '\xFF'; // the last track is 65535 bytes long, past the end
    hfelong[512 + 4 * 39 + 3] = '\xFF';
    struct {
        std::string name, bytes;
    } cases[] = {
        {"cut-header.scp", scp.substr(0, 9)},
        {"cut-table.scp", scp.substr(0, 0x10 + 40)},
        {"cut-trk.scp", scp.substr(0, trk0 + 10)},
        {"offset-past-end.scp", patched(scp, 0x10, uint32_t(scp.size() + 100))},
        {"count-beyond.scp", patched(scp, trk0 + 8, uint32_t(scp.size() / 2))},
        {"claims-4g.scp", patched(scp, trk0 + 8, 0xFFFFFFFFu)},
        {"data-4g.scp", patched(scp, trk0 + 12, 0xFFFFFFF0u)},
        {"empty-track.scp", empty0},
        {"no-marks.scp", blank},
        {"cut-header.hfe", hfe.substr(0, 300)},
        {"track-past-end.hfe", hfecut},
        {"track-too-long.hfe", hfelong},
        {"noise.scp", "SCP" + std::string(200000, '\x33')},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string p = file(dir, c.name, c.bytes);
        mapdrives("A=" + p + "," + raw);
        char sec[1024];
        EXPECT_EQ(dos_absread(0, 0, sec), abserr_badmedia);
        int rc = 0;
        EXPECT_TRUE(findall("A:\\*.*", everything, &rc).empty());
        EXPECT_EQ(rc, doserr_notready);
        drivemap_nextimage();
        auto l = findall("A:\\*.*", fa_label);
        ASSERT_EQ(l.size(), 1u);
        EXPECT_EQ(l[0].name, "GOODONE");
        EXPECT_EQ(support::readfile(p), c.bytes);
    }
}

TEST(fluxdrive, damaged_stream_sets_are_bad_media)
{
    std::string dir = scratchdir("flux-kfdamage");
    std::string raw = fluxfix::floppy(dir, "good.img", "720");
    ASSERT_FALSE(raw.empty());
    std::string set = fx::writekf(raw, dir + "/set", {.revs = 2});
    ASSERT_FALSE(set.empty());
    std::string t0 = support::readfile(set + "/track00.0.raw");
    ASSERT_EQ(t0[0], '\x0D');
    struct {
        std::string name, bytes;
    } cases[] = {
        {"cut-in-info", t0.substr(0, 20)},
        {"cut-in-cell", t0.substr(0, t0.size() / 2) + "\x0C"},
        {"oob-beyond", t0.substr(0, 200) + std::string("\x0D\x02\xFF\xFF", 4)},
        {"empty", ""},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(support::writefile(set + "/track00.0.raw", c.bytes));
        mapdrives("A=" + set + ";B=" + raw);
        char sec[1024];
        EXPECT_EQ(dos_absread(0, 0, sec), abserr_badmedia);
        EXPECT_EQ(dos_absread(1, 0, sec), 0);
    }
    ASSERT_TRUE(support::writefile(set + "/track00.0.raw", t0));
    mapdrives("A=" + set);
    char sec[1024];
    EXPECT_EQ(dos_absread(0, 0, sec), 0);
}

TEST(fluxdrive, labels_are_refused_and_the_image_stays_byte_for_byte)
{
    std::string dir = scratchdir("flux-label");
    std::string raw = fluxfix::floppy(dir, "l.img", "720");
    ASSERT_FALSE(raw.empty());
    std::string img = fx::writescp(raw, dir + "/l.scp", {});
    std::string before = support::readfile(img);
    mapdrives("A=" + img);
    EXPECT_NE(relabel(1), 0);
    dos_diskreset();
    auto l = findall("A:\\*.*", fa_label);
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].name, "FLUX720");
    EXPECT_TRUE(support::readfile(img) == before);
}

} // namespace
