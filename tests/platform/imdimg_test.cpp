// ImageDisk images as drives: every sector as the raw disk has it, each
// sector state as a drive would give it, damaged files as bad media with
// the next image of a changer still read.
#include <cstring>
#include <gtest/gtest.h>

#include "platform/dos/dosdisk.h"
#include "platform/dos/dosfile.h"
#include "platform/drives/drvsrc.h"
#include "tests/fixtures/images.h"
#include "tests/fixtures/imdwrite.h"
#include "tests/harness/session.h"
#include "tests/platform/drivefix.h"
#include "tests/support/files.h"

namespace
{

// 9000 bytes of no repeating run.
std::string varied()
{
    std::string v;
    for (int i = 0; i < 9000; i++)
        v += char('!' + (i * 7919) % 90);
    return v;
}

// A floppy with a label, folders, files of one repeated byte (compressed
// records) and of varied bytes (normal ones).
std::string floppy(const std::string &dir, const std::string &name, const std::string &kind)
{
    std::string img = fx::mkimage(dir, name, kind);
    bool ok = !img.empty() && fx::label(img, "IMDTEST") && fx::mkdir(img, "DOCS") &&
              fx::mkdir(img, "DOCS/OLD") && fx::put(img, "README.TXT", "read me\r\n") &&
              fx::put(img, "DOCS/VARIED.BIN", varied()) &&
              fx::put(img, "DOCS/OLD/ZEROS.BIN", std::string(40000, 'z'), "1989-01-02 03:04:06");
    return ok ? img : "";
}

// The file as mtools reads it from the raw image.
std::string mtoolsfile(const std::string &raw, const std::string &dospath)
{
    return fx::output("MTOOLS_SKIP_CHECK=1 mcopy -n -i " + fx::q(raw) + " " +
                      fx::q("::" + dospath) + " -");
}

struct content {
    std::string bytes;
    bool failed = false;
};
content readall(const std::string &dosname)
{
    content c;
    int err = 0;
    FILE *f = dos_fopen(dosname.c_str(), "rb", &err);
    c.failed = f == nullptr;
    c.bytes = support::readstream(f, f ? &c.failed : nullptr);
    return c;
}

std::string write(const std::string &dir, const std::string &name,
                  const std::vector<fx::imdtrk> &tracks)
{
    std::string p = dir + "/" + name;
    EXPECT_TRUE(support::writefile(p, fx::imdbytes(tracks)));
    return p;
}

// The raw image's sector lba.
std::string rawsector(const std::string &raw, uint32_t lba)
{
    return support::readfile(raw).substr(size_t(lba) * 512, 512);
}

// The first sector of the raw image holding marker.
uint32_t sectorof(const std::string &raw, const std::string &marker)
{
    size_t at = support::readfile(raw).find(marker);
    EXPECT_NE(at, std::string::npos);
    return uint32_t(at / 512);
}

struct shape {
    const char *kind;
    unsigned spt, heads, sectors;
};
constexpr shape shapes[] = {{"360K", 9, 2, 720}, {"720K", 9, 2, 1440}, {"1.44M", 18, 2, 2880}};

TEST(imdimg, every_sector_and_file_reads_as_mtools_reads_the_raw_disk)
{
    std::string dir = scratchdir("imd-read");
    for (const shape &s : shapes) {
        SCOPED_TRACE(s.kind);
        std::string raw = floppy(dir, std::string(s.kind) + ".img", s.kind);
        ASSERT_FALSE(raw.empty());
        std::vector<fx::imdtrk> tracks = fx::imdtracks(raw, s.spt, s.heads);
        ASSERT_EQ(tracks.size(), s.sectors / s.spt);
        size_t compressed = 0, plain = 0, mapped = 0;
        for (auto &t : tracks) {
            mapped += t.cylmap && t.headmap;
            for (auto &r : t.secs)
                (r.type == 2 ? compressed : plain)++;
        }
        ASSERT_GT(compressed, 0u);
        ASSERT_GT(plain, 0u);
        ASSERT_GT(mapped, 0u);
        std::string imd = write(dir, std::string(s.kind) + ".imd", tracks);
        mapdrives("A=" + imd);
        std::string img = support::readfile(raw);
        char sec[1024];
        for (uint32_t lba = 0; lba < s.sectors; lba++) {
            ASSERT_EQ(dos_absread(0, lba, sec), 0) << lba;
            ASSERT_EQ(memcmp(sec, img.data() + size_t(lba) * 512, 512), 0) << lba;
        }
        std::vector<dirlisting> ours;
        walk("A:\\", fa_hidden | fa_system | fa_dir, ours);
        std::vector<fx::mdirlist> theirs = fx::mdir_tree(raw);
        ASSERT_EQ(ours.size(), theirs.size());
        for (size_t i = 0; i < ours.size(); i++) {
            ASSERT_EQ(ours[i].entries.size(), theirs[i].entries.size()) << theirs[i].path;
            for (size_t k = 0; k < ours[i].entries.size(); k++) {
                if (!theirs[i].entries[k].dir) {
                    EXPECT_EQ(ours[i].entries[k].size, theirs[i].entries[k].size);
                }
            }
        }
        dosfree f = dos_getfree(1);
        EXPECT_EQ(uint64_t(f.ax) * f.bx * f.cx, fx::bytesfree(raw));
        for (const char *p : {"README.TXT", "DOCS/VARIED.BIN", "DOCS/OLD/ZEROS.BIN"}) {
            std::string dos = "A:\\" + std::string(p);
            for (char &c : dos)
                if (c == '/') c = '\\';
            content c = readall(dos);
            EXPECT_FALSE(c.failed) << p;
            EXPECT_TRUE(c.bytes == mtoolsfile(raw, p)) << p;
        }
    }
}

TEST(imdimg, each_record_type_reads_as_its_sector_was_recorded)
{
    std::string dir = scratchdir("imd-records");
    std::string raw = floppy(dir, "disk.img", "360K");
    ASSERT_FALSE(raw.empty());
    uint32_t lba = sectorof(raw, varied().substr(0, 64)) + 2; // inside VARIED.BIN
    std::string want = rawsector(raw, lba), full = mtoolsfile(raw, "DOCS/VARIED.BIN");
    struct {
        uint8_t type;
        int absread;
        char fill; // compressed records: the byte the sector is made of
    } cases[] = {
        {0, abserr_nosector, 0}, {1, 0, 0},        {2, 0, 'Q'},    {3, 0, 0},        {4, 0, 'R'},
        {5, 0x1004, 0},          {6, 0x1004, 'S'}, {7, 0x1004, 0}, {8, 0x1004, 'T'},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(int(c.type));
        std::vector<fx::imdtrk> tracks = fx::imdtracks(raw, 9, 2);
        fx::imdsec *s = fx::imdfind(tracks, lba, 9, 2);
        ASSERT_NE(s, nullptr);
        s->type = c.type;
        s->data = c.type == 0 ? "" : c.type % 2 == 1 ? want : std::string(1, c.fill);
        mapdrives("A=" + write(dir, "t" + std::to_string(c.type) + ".imd", tracks));
        char sec[1024], next[1024];
        EXPECT_EQ(dos_absread(0, lba, sec), c.absread);
        if (c.absread == 0) {
            EXPECT_EQ(std::string(sec, 512), c.type % 2 == 1 ? want : std::string(512, c.fill));
        }
        ASSERT_EQ(dos_absread(0, lba + 1, next), 0);
        EXPECT_EQ(std::string(next, 512), rawsector(raw, lba + 1));
        content f = readall("A:\\DOCS\\VARIED.BIN");
        EXPECT_EQ(f.failed, c.absread != 0);
        if (c.absread != 0) {
            // What came before the sector is the file's own, nothing after it.
            EXPECT_LT(f.bytes.size(), full.size());
            EXPECT_EQ(f.bytes, full.substr(0, f.bytes.size()));
        } else if (c.type % 2 == 1) {
            EXPECT_TRUE(f.bytes == full);
        }
    }
}

TEST(imdimg, a_sector_whose_id_is_not_where_the_track_lies_is_not_found)
{
    std::string dir = scratchdir("imd-ids");
    std::string raw = floppy(dir, "disk.img", "360K");
    ASSERT_FALSE(raw.empty());
    const uint32_t lba = 3 * 9 + 4; // cylinder 1, head 1 (the fourth track: it has maps), sector 5
    std::string want = rawsector(raw, lba);
    struct {
        const char *name;
        void (*spoil)(fx::imdtrk &t, fx::imdsec &s);
        int absread;
    } cases[] = {
        {"as recorded", [](fx::imdtrk &, fx::imdsec &) {}, 0},
        {"cylinder map names cylinder 2", [](fx::imdtrk &, fx::imdsec &s) { s.cyl = 2; },
         abserr_nosector},
        {"head map names head 0", [](fx::imdtrk &, fx::imdsec &s) { s.head = 0; }, abserr_nosector},
        {"numbering map names sector 12", [](fx::imdtrk &, fx::imdsec &s) { s.id = 12; },
         abserr_nosector},
        {"left out of the track",
         [](fx::imdtrk &t, fx::imdsec &s) {
             for (size_t i = 0; i < t.secs.size(); i++)
                 if (&t.secs[i] == &s) {
                     t.secs.erase(t.secs.begin() + long(i));
                     return;
                 }
         },
         abserr_nosector},
        {"listed again later, unreadable",
         [](fx::imdtrk &t, fx::imdsec &s) {
             t.secs.push_back({s.id, s.cyl, s.head, 5, std::string(512, 'x')});
         },
         0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<fx::imdtrk> tracks = fx::imdtracks(raw, 9, 2);
        fx::imdtrk &t = tracks[3];
        ASSERT_TRUE(t.cylmap && t.headmap);
        fx::imdsec *s = fx::imdfind(tracks, lba, 9, 2);
        ASSERT_NE(s, nullptr);
        c.spoil(t, *s);
        mapdrives("A=" + write(dir, "ids.imd", tracks));
        char sec[1024];
        EXPECT_EQ(dos_absread(0, lba, sec), c.absread);
        if (c.absread == 0) {
            EXPECT_EQ(std::string(sec, 512), want);
        }
        for (uint32_t other : {lba - 1, lba + 1}) {
            ASSERT_EQ(dos_absread(0, other, sec), 0) << other;
            EXPECT_EQ(std::string(sec, 512), rawsector(raw, other));
        }
    }
}

} // namespace
