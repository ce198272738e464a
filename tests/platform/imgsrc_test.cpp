// Preservation-format and compressed images as drive sources: each reads
// like its raw original, damaged ones are bad media, none is ever written.
#include <cstdio>
#include <gtest/gtest.h>

#include "platform/dos/dosdisk.h"
#include "platform/dos/dosfile.h"
#include "platform/drives/packimg.h"
#include "tests/fixtures/images.h"
#include "tests/fixtures/packed.h"
#include "tests/harness/session.h"
#include "tests/platform/drivefix.h"
#include "tests/support/files.h"

namespace
{

// With fa_label in the mask, a search returns the volume label as an entry too, so comparing two
// trees also compares their labels.
constexpr int everything = fa_dir | fa_hidden | fa_system | fa_label;

// A floppy of the kind with a label, two levels of folders and some files.
std::string floppy(const std::string &dir, const std::string &name, const std::string &kind,
                   const std::string &label)
{
    // The steps are chained with &&, so the first failure skips the rest and the caller gets an
    // empty string, which it has to check before using the path. The hidden attribute comes last
    // because the file must exist by then. B.BAK is 70000 bytes, more than a 16-bit size could
    // express.
    std::string img = fx::mkimage(dir, name, kind);
    bool ok = !img.empty() && fx::label(img, label) && fx::mkdir(img, "DOCS") &&
              fx::mkdir(img, "DOCS/OLD") && fx::put(img, "README.TXT", "read me\r\n") &&
              fx::put(img, "DOCS/A.DOC", std::string(3000, 'a'), "1989-01-02 03:04:06") &&
              fx::put(img, "DOCS/OLD/B.BAK", std::string(70000, 'b')) &&
              fx::attrib(img, "+h", "DOCS/A.DOC");
    return ok ? img : "";
}

std::string readall(const std::string &dosname)
{
    int err = 0;
    FILE *f = dos_fopen(dosname.c_str(), "rb", &err);
    if (!f) return "(error " + std::to_string(err) + ")";
    return support::readstream(f);
}

TEST(imgsrc, every_converted_form_reads_like_its_raw_original)
{
    std::string dir = scratchdir("imgsrc-forms");
    for (std::string kind : {"360K", "1.44M"}) {
        // The label takes the first three characters of the kind, "RAW360" and "RAW1.4", which
        // keeps it within the 11 characters a label may have.
        std::string raw = floppy(dir, kind + ".img", kind, "RAW" + kind.substr(0, 3));
        ASSERT_FALSE(raw.empty());
        for (const std::string &form : fx::packedkinds) {
            SCOPED_TRACE(kind + " as " + form);
            std::string img = fx::convert(raw, dir, kind + "." + form, form);
            ASSERT_FALSE(img.empty());
            // The raw image and its converted form are mounted side by side, so the raw one serves
            // as the expected result for everything read from the other.
            mapdrives("A=" + raw + ";B=" + img);
            // Absolute reads count drives from 0, so 1 is B: here, while dos_getfree below counts
            // from 1 and B: is 2. The temporary buffer lives until the call has returned.
            ASSERT_EQ(dos_absread(1, 0, std::vector<char>(1024).data()), 0);
            sametree("A:\\", "B:\\");
            dosfree fa = dos_getfree(1), fb = dos_getfree(2);
            // 0xFFFF in ax is how dos_getfree reports failure. Without this check two drives that
            // both failed could compare as equal.
            EXPECT_NE(fb.ax, 0xFFFF);
            EXPECT_EQ(fa.ax, fb.ax);
            EXPECT_EQ(fa.bx, fb.bx);
            EXPECT_EQ(fa.cx, fb.cx);
            EXPECT_EQ(fa.dx, fb.dx);
            // The content is checked as well, since the directory comparison would pass with the
            // right entries and wrong data clusters.
            EXPECT_EQ(readall("B:\\DOCS\\OLD\\B.BAK"), std::string(70000, 'b'));
        }
    }
}

TEST(imgsrc, a_dos1_disk_in_a_preservation_format_keeps_the_dos1_rules)
{
    std::string dir = scratchdir("imgsrc-dos1");
    std::string raw = fx::mkimage(dir, "old.img", "dos1-360");
    ASSERT_FALSE(raw.empty());
    ASSERT_TRUE(fx::put(raw, "OLD.TXT", "old\r\n"));
    for (std::string form : {"imd", "gz"}) {
        SCOPED_TRACE(form);
        std::string img = fx::convert(raw, dir, "old." + form, form, "ibm360");
        ASSERT_FALSE(img.empty());
        mapdrives("A=" + raw + ";B=" + img);
        sametree("A:\\", "B:\\");
        // The number of free clusters has to match too, which depends on the FAT being read the
        // same way through both forms.
        EXPECT_EQ(dos_getfree(1).bx, dos_getfree(2).bx);
        EXPECT_EQ(readall("B:\\OLD.TXT"), "old\r\n");
    }
}

// Writes bytes to dir/name and returns the path.
std::string file(const std::string &dir, const std::string &name, const std::string &bytes)
{
    std::string p = dir + "/" + name;
    // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
    // returns a string.
    EXPECT_TRUE(support::writefile(p, bytes));
    return p;
}

TEST(imgsrc, damaged_images_are_bad_media_and_nothing_more)
{
    std::string dir = scratchdir("imgsrc-damage");
    std::string raw = floppy(dir, "good.img", "360K", "GOOD");
    ASSERT_FALSE(raw.empty());
    std::string imd = support::readfile(fx::convert(raw, dir, "good.imd", "imd"));
    std::string td0 = support::readfile(fx::convert(raw, dir, "good.td0", "tele"));
    // The sizes prove that both conversions produced something, and that cutting the first to 700
    // bytes below really shortens it.
    ASSERT_GT(imd.size(), 1000u);
    ASSERT_GT(td0.size(), 100u);
    // A zip whose one member says it unpacks to 3.75 GB (both size fields patched).
    std::string small = file(dir, "small.img", std::string(1000, 'x'));
    ASSERT_TRUE(fx::archive(dir + "/claim.zip", "zip", {small}));
    std::string claim = support::readfile(dir + "/claim.zip");
    // A zip states the unpacked size twice: 22 bytes into the member's local header and 24 bytes
    // into its central directory record. Both are changed, so the two places agree on the false
    // claim.
    for (auto [sig, field] : {std::pair{"PK\x03\x04", 22}, std::pair{"PK\x01\x02", 24}}) {
        size_t at = claim.find(sig);
        ASSERT_NE(at, std::string::npos);
        // The bytes are little-endian, so they read as 0xF0000000, or 4026531840. The explicit
        // length of 4 is needed because the literal starts with a zero byte and would otherwise
        // count as empty.
        claim.replace(at + size_t(field), 4, "\x00\x00\x00\xF0", 4); // uncompressed size
    }
    support::writefile(dir + "/claim.zip", claim);
    // Real bombs: 100 MB of zeros, gzip and zip, a few hundred KB each.
    ASSERT_EQ(fx::run("head -c 100M /dev/zero > " + fx::q(dir + "/zeros.img") + " && gzip -c " +
                      fx::q(dir + "/zeros.img") + " > " + fx::q(dir + "/bomb.gz") + " && cd " +
                      fx::q(dir) + " && zip -q bomb.zip zeros.img && rm zeros.img"),
              0);
    // An archive of 100000 empty members.
    ASSERT_EQ(fx::run("python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1],'w'); "
                      "[z.writestr('m%06d' % i, b'') for i in range(100000)]; z.close()\" " +
                      fx::q(dir + "/many.zip")),
              0);
    std::string badtd0 = td0;
    // XOR with a nonzero value is sure to change the byte, whatever it was, so the header no
    // longer fits its checksum.
    badtd0[4] = char(badtd0[4] ^ 0x5A); // inside the header its checksum covers
    // These are the gzip signature and the deflate method. junk.gz thus passes for gzip at its
    // start and fails in what follows, while text.img.gz has the name without the signature.
    std::string gzhead = "\x1f\x8b\x08";
    std::string gz = support::readfile(fx::convert(raw, dir, "g.gz", "gz"));
    // Each case has a file name, its content and the expected result of an absolute read.
    // empty.zip is just the 22-byte end record with zero members: 4 bytes of signature and 18
    // zeros.
    struct {
        std::string name, bytes;
        int absread;
    } cases[] = {
        {"cut.imd", imd.substr(0, 700), abserr_badmedia},
        {"half.imd", imd.substr(0, imd.size() / 2), abserr_badmedia},
        {"bad.td0", badtd0, abserr_badmedia},
        {"claim.zip", claim, abserr_badmedia},
        {"bomb.gz", support::readfile(dir + "/bomb.gz"), abserr_badmedia},
        {"bomb.zip", support::readfile(dir + "/bomb.zip"), abserr_badmedia},
        {"many.zip", support::readfile(dir + "/many.zip"), abserr_badmedia},
        {"text.img.gz", std::string(4096, 't'), abserr_badmedia},
        {"junk.gz", gzhead + std::string(4096, 'j'), abserr_badmedia},
        {"cut.gz", gz.substr(0, gz.size() / 2), abserr_badmedia},
        {"empty.zip", std::string("PK\x05\x06", 4) + std::string(18, '\0'), abserr_badmedia},
        // Found by the fuzz target: its sector records overrun the library's stack.
        {"smash.td0", support::readfile(ZORV_SOURCE_DIR "/tests/fuzz/corpus/dskimg/smash.td0"),
         abserr_badmedia},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The "in-" prefix keeps these copies apart from the source files in the same folder, such
        // as claim.zip and bomb.gz.
        std::string p = file(dir, "in-" + c.name, c.bytes);
        mapdrives("A=" + p);
        char sec[1024];
        // The same damage is looked at in three ways: an absolute read, the free-space query and a
        // file search, each with its own way of reporting failure.
        EXPECT_EQ(dos_absread(0, 0, sec), c.absread);
        EXPECT_EQ(dos_getfree(1).ax, 0xFFFF);
        int rc = 0;
        EXPECT_TRUE(findall("A:\\*.*", everything, &rc).empty());
        // An empty result alone could also come from a blank disk; the return code tells that the
        // search failed.
        EXPECT_EQ(rc, doserr_notready);
        // The file is read back to show that trying to mount it changed no byte.
        EXPECT_EQ(support::readfile(p), c.bytes);
    }
}

TEST(imgsrc, labels_are_refused_and_the_file_stays_byte_for_byte)
{
    std::string dir = scratchdir("imgsrc-label");
    std::string named = floppy(dir, "named.img", "360K", "NAMED");
    std::string bare = fx::mkimage(dir, "bare.img", "360K");
    ASSERT_FALSE(named.empty());
    ASSERT_FALSE(bare.empty());
    for (std::string form : {"imd", "tele", "gz", "zip"})
        for (const std::string &raw : {named, bare}) {
            // The labelled image is tried with a rename and the bare one with a creation, which
            // covers both ways to write a label.
            SCOPED_TRACE(raw + " as " + form);
            std::string img = fx::convert(raw, dir, "l." + form, form);
            ASSERT_FALSE(img.empty());
            // Both images convert to the same file name for a given form, so the reference copy is
            // taken anew each round, and before the drive is mapped.
            ASSERT_EQ(fx::run("cp " + fx::q(img) + " " + fx::q(img + ".orig")), 0);
            mapdrives("A=" + img);
            EXPECT_NE(relabel(1, raw == bare), 0);
            // A DOS disk reset flushes buffers, so it has to come before the search and the file
            // comparison for a delayed write to show up in them.
            dos_diskreset();
            // The labelled disk must still show one label and the bare one none, so a refused
            // change must not remain visible in memory either.
            EXPECT_EQ(findall("A:\\*.*", fa_label).size(), raw == bare ? 0u : 1u);
            EXPECT_EQ(fx::run("cmp -s " + fx::q(img) + " " + fx::q(img + ".orig")), 0);
        }
}

TEST(imgsrc, a_zip_of_several_images_is_a_changer_in_name_order)
{
    std::string dir = scratchdir("imgsrc-zipchanger");
    std::vector<std::string> imgs;
    // The images are made in the order c, a, b, which is not name order, so the expected sequence
    // cannot come from the order in which they were passed to the archive. The one for b is
    // converted first, which puts a packed image inside the archive.
    for (std::string n : {"c", "a", "b"}) {
        std::string img = fx::mkimage(dir, n + ".img", "360K");
        ASSERT_TRUE(fx::label(img, "DISK" + n));
        imgs.push_back(n == "b" ? fx::convert(img, dir, "b.imd", "imd") : img);
    }
    for (std::string kind : {"zip", "7z"}) {
        SCOPED_TRACE(kind);
        std::string box = dir + "/set." + kind;
        ASSERT_TRUE(fx::archive(box, kind, imgs));
        mapdrives("A=" + box);
        std::vector<std::string> seen;
        // Four looks at three disks show that the changer wraps round to the first.
        for (int i = 0; i < 4; i++) {
            auto l = findall("A:\\*.*", fa_label);
            seen.push_back(l.empty() ? "(none)" : l[0].name);
            drivemap_nextimage();
        }
        EXPECT_EQ(seen, (std::vector<std::string>{"DISKA", "DISKB", "DISKC", "DISKA"}));
        // The loop has advanced four times, and 4 mod 3 is 1, so the second image is current. The
        // title joins the archive's name and the member's with a colon.
        EXPECT_EQ(dmap.drives[0]->title(), "set." + kind + ":b.imd");
    }
}

} // namespace

namespace
{

// The label of drive A: as a search finds it ("(none)" without one).
std::string labelofa()
{
    auto l = findall("A:\\*.*", fa_label);
    return l.empty() ? "(none)" : l[0].name;
}

TEST(imgsrc, converted_images_stand_wherever_a_raw_image_may)
{
    std::string dir = scratchdir("imgsrc-where");
    // The finished images get a folder of their own, because the raw files made in dir must not be
    // picked up by the wildcard below.
    std::string set = dir + "/set";
    ASSERT_EQ(fx::run("mkdir -p " + fx::q(set)), 0);
    std::vector<std::string> imgs;
    const char *forms[] = {"img", "imd", "gz", "tele"};
    for (int n = 0; n < 4; n++) {
        std::string name = "d" + std::to_string(n);
        std::string raw = fx::mkimage(dir, name + ".img", "360K");
        ASSERT_TRUE(fx::label(raw, "DISK" + std::to_string(n)));
        std::string img = set + "/" + name + "." + forms[n];
        // The first image is copied as it is. For the others the returned path is compared with
        // the expected one, which also catches a failed conversion before imgs is filled.
        if (n == 0)
            ASSERT_EQ(fx::run("cp " + fx::q(raw) + " " + fx::q(img)), 0);
        else
            ASSERT_EQ(fx::convert(raw, set, name + "." + forms[n], forms[n]), img);
        imgs.push_back(img);
    }
    // A folder changer, in name order: d0.img, d1.imd, d2.gz, d3.tele.
    mapdrives("A=" + set + "/*");
    std::vector<std::string> seen;
    // The label is read before the changer advances, so the first look sees the disk that mapping
    // put in. The fifth look is at the first disk again.
    for (int i = 0; i < 5; i++, drivemap_nextimage())
        seen.push_back(labelofa());
    EXPECT_EQ(seen, (std::vector<std::string>{"DISK0", "DISK1", "DISK2", "DISK3", "DISK0"}));
    // A list changer and a single path.
    mapdrives("A=" + imgs[3] + "," + imgs[1]);
    EXPECT_EQ(labelofa(), "DISK3");
    drivemap_nextimage();
    EXPECT_EQ(labelofa(), "DISK1");
    mapdrives("A=" + imgs[2]);
    EXPECT_EQ(labelofa(), "DISK2");
    // The mtools configuration's drive entry.
    std::string rc = dir + "/mtoolsrc";
    ASSERT_TRUE(support::writefile(rc, "drive a: file=\"" + imgs[1] + "\"\n"));
    mapdrives("");
    // Both variables have to be set before drivemap_reset, which rebuilds the map from the
    // environment. ZORVDRIVES names B: without an image and leaves A: to the mtools configuration.
    setenv("ZORVDRIVES", "B=", 1);
    setenv("MTOOLSRC", rc.c_str(), 1);
    drivemap_reset();
    EXPECT_EQ(labelofa(), "DISK1");
    // The environment belongs to the whole process, so the variable is turned away from this
    // test's file and the map rebuilt; otherwise later tests would find DISK1 in A:.
    setenv("MTOOLSRC", "/dev/null", 1);
    drivemap_reset();
}

} // namespace

namespace
{

// The image at one path of a changer replaced between its visits, by a new
// file (renamed over it) or rewritten in place: each visit reads the image
// the path holds then, in whatever form, and a damaged one is bad media
// only until something readable stands there.
TEST(imgsrc, an_image_replaced_between_disks_of_a_changer_is_read_anew)
{
    std::string dir = scratchdir("imgsrc-replaced");
    std::string slot = dir + "/slot.dsk", other = dir + "/other.img";
    ASSERT_FALSE(fx::mkimage(dir, "other.img", "360K").empty());
    ASSERT_TRUE(fx::label(other, "OTHER"));
    struct visit {
        const char *form; // "bad": an ImageDisk image cut short
        const char *label;
        bool inplace;
    };
    const visit visits[] = {
        {"imd", "FIRST", false},  {"img", "SECOND", false}, {"bad", "", true},
        {"bad", "", false},       {"gz", "THIRD", true},    {"imd", "FOURTH", true},
        {"tele", "FIFTH", false},
    };
    auto place = [&](const visit &v, int n) {
        std::string raw = dir + "/raw" + std::to_string(n) + ".img";
        if (fx::mkimage(dir, "raw" + std::to_string(n) + ".img", "360K").empty()) return false;
        if (*v.label && !fx::label(raw, v.label)) return false;
        std::string form = std::string(v.form) == "bad" ? "imd" : v.form;
        std::string img =
            form == "img" ? raw : fx::convert(raw, dir, "new" + std::to_string(n), form);
        if (img.empty()) return false;
        if (std::string(v.form) == "bad" && fx::run("truncate -s 3000 " + fx::q(img)) != 0)
            return false;
        std::string how = v.inplace ? "cp " : "mv ";
        return fx::run(how + fx::q(img) + " " + fx::q(slot)) == 0;
    };
    ASSERT_TRUE(place(visits[0], 0));
    mapdrives("A=" + slot + "," + other);
    for (int n = 0; n < int(std::size(visits)); n++) {
        const visit &v = visits[n];
        SCOPED_TRACE(std::to_string(n) + ": " + v.form + (v.inplace ? " in place" : " renamed"));
        if (n > 0) {
            ASSERT_TRUE(place(v, n));
        }
        char sec[1024];
        if (*v.label) {
            EXPECT_EQ(dos_absread(0, 0, sec), 0);
            EXPECT_EQ(labelofa(), v.label);
        } else {
            EXPECT_EQ(dos_absread(0, 0, sec), abserr_badmedia);
        }
        drivemap_nextimage();
        EXPECT_EQ(labelofa(), "OTHER");
        drivemap_nextimage();
    }
}

// The same without a changer: after a disk reset the drive reads whatever
// the path holds now, and a damaged image is looked at again once it changed.
TEST(imgsrc, a_single_image_replaced_is_read_anew_after_a_disk_reset)
{
    std::string dir = scratchdir("imgsrc-reset");
    std::string slot = dir + "/slot.dsk";
    std::string a = fx::mkimage(dir, "a.img", "360K"), b = fx::mkimage(dir, "b.img", "360K");
    ASSERT_TRUE(fx::label(a, "ALPHA") && fx::label(b, "BETA"));
    std::string ia = fx::convert(a, dir, "a.imd", "imd"), ib = fx::convert(b, dir, "b.imd", "imd");
    ASSERT_FALSE(ia.empty() || ib.empty());
    ASSERT_EQ(fx::run("cp " + fx::q(ia) + " " + fx::q(slot)), 0);
    mapdrives("A=" + slot);
    EXPECT_EQ(labelofa(), "ALPHA");
    ASSERT_EQ(fx::run("cp " + fx::q(ib) + " " + fx::q(dir + "/tmp") + " && mv " +
                      fx::q(dir + "/tmp") + " " + fx::q(slot)),
              0);
    EXPECT_EQ(labelofa(), "ALPHA"); // the disk in the drive until a reset
    dos_diskreset();
    EXPECT_EQ(labelofa(), "BETA");
    // A damaged image is bad media at every look while it stays, and the
    // good one written over it in place reads at the next, reset or not.
    char sec[512];
    ASSERT_EQ(fx::run("head -c 3000 " + fx::q(ia) + " > " + fx::q(slot)), 0);
    dos_diskreset();
    EXPECT_EQ(dos_absread(0, 0, sec), abserr_badmedia);
    EXPECT_EQ(dos_absread(0, 0, sec), abserr_badmedia);
    ASSERT_EQ(fx::run("cat " + fx::q(ia) + " > " + fx::q(slot)), 0);
    EXPECT_EQ(dos_absread(0, 0, sec), 0);
    EXPECT_EQ(labelofa(), "ALPHA");
}

} // namespace
