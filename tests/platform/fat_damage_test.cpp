// FAT drives on damaged media and the read-only file streams: nothing read
// from a disk is trusted, and files read back as they were written.
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

#include "platform/dos/dosdisk.h"
#include "platform/dos/dosfile.h"
#include "tests/fixtures/images.h"
#include "tests/harness/session.h"
#include "tests/platform/drivefix.h"

namespace
{

// A 360K disk made by mkfs.fat: 512-byte sectors, 2 per cluster, 2 FATs of
// 2 sectors, the root (112 entries) at sector 5, cluster 2 at sector 12.
constexpr long fat0 = 512, root = 5 * 512;
long clusteroff(int c)
{
    return (12 + (c - 2) * 2) * 512;
}

void patch(const std::string &img, long at, const std::string &bytes)
{
    std::fstream f(img, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    f.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string le16(int v)
{
    return std::string{char(v & 0xFF), char(v >> 8)};
}

// Sets FAT12 entry c to v in both FATs.
void setfat(const std::string &img, int c, int v)
{
    for (long base : {fat0, fat0 + 2 * 512}) {
        std::ifstream in(img, std::ios::binary);
        in.seekg(base + c + c / 2);
        char b[2];
        in.read(b, 2);
        int w = uint8_t(b[0]) | uint8_t(b[1]) << 8;
        w = (c & 1) ? (w & 0x000F) | (v << 4) : (w & 0xF000) | v;
        patch(img, base + c + c / 2, le16(w));
    }
}

// The root's entries as mkfs and mcopy leave them: SUB at root slot 0 (cluster 2),
// BIG.DAT at slot 1 (clusters 3..), and in SUB: ".", "..", IN.TXT.
std::string basedisk(const std::string &dir, const std::string &name)
{
    std::string img = fx::mkimage(dir, name, "360K");
    EXPECT_TRUE(fx::mkdir(img, "SUB"));
    EXPECT_TRUE(fx::put(img, "BIG.DAT", std::string(5000, 'b')));
    EXPECT_TRUE(fx::put(img, "SUB/IN.TXT", "in"));
    return img;
}

// A directory entry: name (11), attribute, first cluster, size.
std::string dirent(const std::string &name11, uint8_t attr, int cluster, uint32_t size = 0)
{
    std::string e(32, '\0');
    e.replace(0, 11, name11);
    e[11] = char(attr);
    e.replace(26, 2, le16(cluster));
    e.replace(28, 4, std::string{char(size), char(size >> 8), char(size >> 16), char(size >> 24)});
    return e;
}

TEST(fatdamage, damaged_disks_give_dos_errors_and_bounded_walks)
{
    struct {
        const char *what;
        std::function<void(const std::string &)> damage;
        int absread;       // sector 1
        int rootfind;      // find first A:\*.*
        const char *probe; // a path to search, "" for none
        int proberc;
    } cases[] = {
        {"intact", [](const std::string &) {}, 0, 0, "A:\\SUB\\*.*", 0},
        {"subdirectory chain loops on itself", [](const std::string &i) { setfat(i, 2, 2); }, 0, 0,
         "A:\\SUB\\*.*", 0},
        {"subdirectory holds itself",
         [](const std::string &i) {
             patch(i, clusteroff(2) + 3 * 32, dirent("LOOP       ", 0x10, 2));
         },
         0, 0, "A:\\SUB\\LOOP\\*.*", doserr_nopath},
        {"subdirectory holds the root",
         [](const std::string &i) {
             patch(i, clusteroff(2) + 3 * 32, dirent("ROOT       ", 0x10, 0));
         },
         0, 0, "A:\\SUB\\ROOT\\*.*", doserr_nopath},
        {"directory cluster out of range",
         [](const std::string &i) { patch(i, root + 26, le16(0xFF0)); }, 0, 0, "A:\\SUB\\*.*",
         doserr_nopath},
        {"FAT points outside the disk", [](const std::string &i) { setfat(i, 2, 0xABC); }, 0, 0,
         "A:\\SUB\\*.*", 0},
        // A BPB that makes no sense leaves the media byte: a 360K disk is still read.
        {"root larger than the disk", [](const std::string &i) { patch(i, 17, le16(0xFFF0)); }, 0,
         0, "A:\\SUB\\*.*", 0},
        {"no sector size", [](const std::string &i) { patch(i, 11, le16(0)); }, 0, 0, "", 0},
        {"no FATs", [](const std::string &i) { patch(i, 16, std::string(1, '\0')); }, 0, 0, "", 0},
        {"odd cluster size", [](const std::string &i) { patch(i, 13, "\x03"); }, 0, 0, "", 0},
        {"no BPB and an unknown media byte",
         [](const std::string &i) {
             patch(i, 13, "\x03");
             patch(i, fat0, "\xF9");
         },
         0x0207, doserr_notready, "", 0},
        {"cut after the root",
         [](const std::string &i) { ASSERT_EQ(truncate(i.c_str(), 12 * 512), 0); }, 0, 0,
         "A:\\SUB\\*.*", doserr_nopath},
        {"cut inside the FAT", [](const std::string &i) { ASSERT_EQ(truncate(i.c_str(), 700), 0); },
         0x0408, doserr_notready, "", 0},
        {"empty file", [](const std::string &i) { ASSERT_EQ(truncate(i.c_str(), 0), 0); }, 0x0408,
         doserr_notready, "", 0},
    };
    std::string dir = scratchdir("fat-damage");
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string img = basedisk(dir, "d.img");
        c.damage(img);
        mapdrives("A=" + img);
        char sec[1024];
        EXPECT_EQ(dos_absread(0, 1, sec), c.absread);
        int rc = -1;
        findall("A:\\*.*", fa_dir | fa_hidden | fa_system, &rc);
        EXPECT_EQ(rc, c.rootfind);
        if (*c.probe) {
            findall(c.probe, fa_dir | fa_hidden | fa_system, &rc);
            EXPECT_EQ(rc, c.proberc);
        }
        std::vector<dirlisting> all; // the whole walk always ends
        walk("A:\\", fa_dir | fa_hidden | fa_system, all);
        EXPECT_LT(all.size(), 10u);
    }
}

TEST(fatdamage, broken_file_chain_ends_the_read_with_an_error)
{
    std::string dir = scratchdir("fat-chain");
    std::string img = basedisk(dir, "d.img");
    setfat(img, 4, 0); // BIG.DAT: clusters 3, 4, 5; the chain now stops after 4
    mapdrives("A=" + img);
    FILE *fp = dos_fopen("A:\\BIG.DAT", "rb");
    ASSERT_NE(fp, nullptr);
    std::string buf(6000, '\0');
    size_t n = fread(buf.data(), 1, buf.size(), fp);
    EXPECT_EQ(n, 2048u); // two clusters, then the break
    EXPECT_TRUE(ferror(fp));
    fclose(fp);
}

TEST(fatentries, deleted_end_and_0x05_entries)
{
    std::string dir = scratchdir("fat-entries");
    std::string img = basedisk(dir, "d.img");
    patch(img, root + 2 * 32, dirent("\x05XY     TXT", 0x20, 0, 0)); // a name starting with 0xE5
    patch(img, root + 3 * 32,
          dirent("\xE5"
                 "GONE   TXT",
                 0x20, 0, 0));
    patch(img, root + 4 * 32, dirent("AFTER   TXT", 0x20, 0, 0));
    patch(img, root + 5 * 32, std::string(32, '\0'));
    patch(img, root + 6 * 32, dirent("HIDDEN  TXT", 0x20, 0, 0)); // beyond the end marker
    mapdrives("A=" + img);
    std::vector<std::string> names;
    for (auto &e : findall("A:\\*.*", 0x37))
        names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"SUB", "BIG.DAT", "\xE5XY.TXT", "AFTER.TXT"}));
}

TEST(fatfiles, streams_read_what_mcopy_wrote_and_refuse_writing)
{
    std::string dir = scratchdir("fat-files");
    std::string img = fx::mkimage(dir, "d.img", "1.44M");
    std::string a(3000, 'a'), c;
    for (int i = 0; i < 20000; i++)
        c += char('A' + i % 26);
    ASSERT_TRUE(fx::put(img, "A.BIN", a));
    ASSERT_TRUE(fx::put(img, "B.BIN", "bb"));
    ASSERT_EQ(fx::run("MTOOLS_SKIP_CHECK=1 mdel -i " + fx::q(img) + " ::A.BIN"), 0);
    ASSERT_TRUE(fx::put(img, "C.TXT", c)); // fills the hole A left, then goes on: fragmented
    ASSERT_TRUE(fx::mkdir(img, "SUB"));
    ASSERT_TRUE(fx::put(img, "SUB/T.TXT", "line\r\nnext\r\n"));
    mapdrives("A=" + img);

    FILE *fp = dos_fopen("A:\\C.TXT", "rb");
    ASSERT_NE(fp, nullptr);
    std::string got(30000, '\0');
    got.resize(fread(got.data(), 1, got.size(), fp));
    EXPECT_EQ(got, c);
    ASSERT_EQ(fseek(fp, 5000, SEEK_SET), 0);
    EXPECT_EQ(fgetc(fp), c[5000]);
    ASSERT_EQ(fseek(fp, 10000, SEEK_CUR), 0);
    EXPECT_EQ(fgetc(fp), c[15001]);
    fclose(fp);

    fp = dos_fopen("a:/sub/t.txt", "r");
    ASSERT_NE(fp, nullptr);
    char line[32];
    ASSERT_TRUE(fgets(line, sizeof line, fp));
    EXPECT_STREQ(line, "line\n");
    fclose(fp);

    struct {
        const char *name, *mode;
        int err;
    } refused[] = {
        {"A:\\C.TXT", "wb", doserr_access},    {"A:\\NEW.TXT", "w", doserr_access},
        {"A:\\C.TXT", "a", doserr_access},     {"A:\\C.TXT", "r+b", doserr_access},
        {"A:\\SUB", "rb", doserr_access},      {"A:\\NONE.TXT", "rb", doserr_nofile},
        {"A:\\NODIR\\X", "rb", doserr_nopath},
    };
    for (auto &r : refused) {
        SCOPED_TRACE(std::string(r.name) + " " + r.mode);
        int err = 0;
        EXPECT_EQ(dos_fopen(r.name, r.mode, &err), nullptr);
        EXPECT_EQ(err, r.err);
    }
    EXPECT_EQ(dos_rename("A:\\C.TXT", "A:\\D.TXT"), doserr_access);
    EXPECT_EQ(dos_unlink("A:\\C.TXT"), doserr_access);
    int err = 0;
    EXPECT_EQ(dos_fcreatetemp("A:\\C.TXT", &err), nullptr);
    EXPECT_EQ(err, doserr_access);
    EXPECT_EQ(fx::mdir_tree(img).size(), 2u); // the image is as it was
}

// The root slot of the entry named name11 ("" when there is none).
long rootslot(const std::string &img, const std::string &name11)
{
    std::ifstream in(img, std::ios::binary);
    std::string r(112 * 32, '\0');
    in.seekg(root);
    in.read(r.data(), std::streamsize(r.size()));
    for (long i = 0; i < 112; i++)
        if (r.compare(size_t(i) * 32, 11, name11) == 0) return i;
    return -1;
}

// A root crowded enough that path lookups go through its name index, with two
// subdirectory entries of one name and a file named like a later subdirectory:
// a path takes the first subdirectory of its name, as before the index, and a
// disk reset lets the index of the old listing go.
TEST(fatpaths, crowded_directory_lookups_take_the_first_subdirectory_of_the_name)
{
    std::string dir = scratchdir("fat-paths");
    std::string img = fx::mkimage(dir, "d.img", "360K");
    for (int k = 0; k < 20; k++) {
        std::string d = "D" + std::to_string(k);
        ASSERT_TRUE(fx::mkdir(img, d));
        ASSERT_TRUE(fx::put(img, d + "/IN" + std::to_string(k) + ".TXT", d));
    }
    mapdrives("A=" + img);
    auto names = [](const std::string &spec, int *rc) {
        std::vector<std::string> v;
        for (auto &f : findall(spec, 0, rc))
            v.push_back(f.name);
        return v;
    };
    int rc = -1;
    EXPECT_EQ(names("A:\\D7\\*.*", &rc), std::vector<std::string>{"IN7.TXT"});
    EXPECT_EQ(names("A:\\D19\\*.*", &rc), std::vector<std::string>{"IN19.TXT"});
    names("A:\\D20\\*.*", &rc);
    EXPECT_EQ(rc, doserr_nopath);

    long d12 = rootslot(img, "D12        "), d2 = rootslot(img, "D2         ");
    ASSERT_GT(d12, rootslot(img, "D7         "));
    ASSERT_LT(d2, rootslot(img, "D5         "));
    patch(img, root + d12 * 32, "D7         ");    // a second D7, after the first
    patch(img, root + d2 * 32, "D5         \x20"); // a file D5 before the directory
    dos_diskreset();
    struct {
        const char *spec;
        std::vector<std::string> names;
        int rc;
    } cases[] = {
        {"A:\\D7\\*.*", {"IN7.TXT"}, 0},     {"A:\\D5\\*.*", {"IN5.TXT"}, 0},
        {"A:\\D12\\*.*", {}, doserr_nopath}, {"A:\\D2\\*.*", {}, doserr_nopath},
        {"A:\\D19\\*.*", {"IN19.TXT"}, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.spec);
        EXPECT_EQ(names(c.spec, &rc), c.names);
        EXPECT_EQ(rc, c.rc);
    }
    // mdir sees the same two D7 entries and the file D5.
    auto tree = fx::mdir_tree(img);
    ASSERT_FALSE(tree.empty());
    int d7 = 0, d5file = 0;
    for (auto &e : tree[0].entries) {
        d7 += e.name == "D7         " && e.dir;
        d5file += e.name == "D5         " && !e.dir;
    }
    EXPECT_EQ(d7, 2);
    EXPECT_EQ(d5file, 1);
}

TEST(fatreset, disk_reset_reads_a_changed_image)
{
    std::string dir = scratchdir("fat-reset");
    std::string img = fx::mkimage(dir, "d.img", "720K");
    mapdrives("A=" + img);
    EXPECT_TRUE(findall("A:\\*.*", 0).empty());
    ASSERT_TRUE(fx::put(img, "NEW.TXT", "n"));
    dos_diskreset();
    auto v = findall("A:\\*.*", 0);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].name, "NEW.TXT");
}

} // namespace
