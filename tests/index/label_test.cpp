// Volume labels: reading, writing and renaming through the L command and
// setlabel, checked afterwards with mlabel, fatlabel and fsck.fat.
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/files.h"
#include "index/label.h"
#include "platform/sys/heap.h"
#include "tests/fixtures/images.h"
#include "tests/fixtures/packed.h"
#include "tests/index/labelfix.h"

namespace
{

// Takes over the string s and frees it once copied. The brackets make padding visible and keep an
// empty string, "[]", apart from a null pointer, "(none)".
std::string owned(char *s)
{
    std::string r = s ? "[" + std::string(s) + "]" : "(none)";
    zfree(s);
    return r;
}

// Gives the L command the string result that labelfix::run wants. "done" is reported only if the
// command returns; a run that ends inside it leaves the result empty.
std::string lcmd()
{
    labelcmd();
    return "done";
}

// The label entries of a FAT12/16 image's root directory; *stamp gets the
// DOS date and time of the last one.
int labelentries(const std::string &img, uint32_t *stamp = nullptr)
{
    std::string d = support::readfile(img);
    // Reads a little-endian 16-bit field of the image.
    auto w = [&](size_t at) { return size_t(uint8_t(d[at]) | uint8_t(d[at + 1]) << 8); };
    // The root directory follows the reserved sectors and the FAT copies. A 360K disk has 1
    // reserved sector and 2 FATs of 2 sectors: (1 + 2 * 2) * 512 = 2560. FAT32 keeps zero in the
    // 16-bit FAT size and root entry count, so this reckoning does not serve there.
    size_t bps = w(11), root = (w(14) + size_t(uint8_t(d[16])) * w(22)) * bps, n = w(17);
    int labels = 0;
    for (size_t i = 0; i < n && root + i * 32 + 32 <= d.size(); i++) {
        const char *e = &d[root + i * 32];
        // A zero first byte marks the end of the directory; no entry after it is in use.
        if (e[0] == 0) break;
        // Deleted entries begin with 0xE5. Long-name entries have attribute 0x0F, which includes
        // the volume bit 0x08, so they must be dropped before that bit can mean a label.
        if (uint8_t(e[0]) == 0xE5 || (e[11] & 0x3F) == 0x0F || !(e[11] & 0x08)) continue;
        labels++;
        // Date in the high half, time in the low half.
        if (stamp) *stamp = uint32_t(w(root + i * 32 + 24)) << 16 | uint32_t(w(root + i * 32 + 22));
    }
    return labels;
}

// The label as fatlabel prints it, without the line end and any padding blanks.
std::string fatlabel(const std::string &img)
{
    std::string s = fx::output("fatlabel " + fx::q(img) + " 2>/dev/null");
    while (!s.empty() && (s.back() == '\n' || s.back() == ' '))
        s.pop_back();
    return s;
}

// The name is typed in lower case and must come back in upper case. Each disk is looked at three
// ways: through the messages, through outside tools, and in the bytes of the image.
TEST(label, written_by_l_is_read_back_by_the_tools_and_the_disk_stays_clean)
{
    struct {
        const char *kind;
        size_t bootfield; // the boot-sector label field, 0 when the disk has none
    } cases[] = {{"360K", 43}, {"1.44M", 43}, {"fat16", 43}, {"fat32", 71}, {"dos1-160", 0}};
    std::string dir = scratchdir("label-write");
    for (auto &c : cases) {
        SCOPED_TRACE(c.kind);
        std::string img = fx::mkimage(dir, std::string(c.kind) + ".img", c.kind);
        ASSERT_FALSE(img.empty());
        std::string before = support::readfile(img);
        screenshot s = labelfix::run("A=" + img, {"disk1", "Enter"}, lcmd);
        EXPECT_EQ(labelfix::result(s), "done");
        EXPECT_TRUE(s.seen("Disk is not labeled"));
        EXPECT_TRUE(s.seen("Enter desired volume name:"));
        EXPECT_TRUE(s.seen("New volume label written"));
        EXPECT_EQ(fx::mlabel_show(img), "DISK1");
        std::string after = support::readfile(img);
        ASSERT_EQ(after.size(), before.size());
        if (c.bootfield == 43) { // FAT12/16: the new entry is dated by the clock
            uint32_t stamp = 0;
            EXPECT_EQ(labelentries(img, &stamp), 1);
            // DOS dates count years from 1980, so 1988 is 8: 8 * 512 + 7 * 32 + 1 = 4321.
            EXPECT_EQ(stamp >> 16, (8u << 9) | (7 << 5) | 1); // 1988-07-01
            EXPECT_EQ((stamp & 0xFFFF) >> 11, 9u);            // 9 o'clock
        }
        if (c.bootfield) { // dosfstools knows no disk without a BPB
            EXPECT_EQ(fx::run("fsck.fat -n " + fx::q(img) + " >/dev/null"), 0);
            EXPECT_EQ(fatlabel(img), "DISK1");
            // The boot sector holds its own copy of the label, padded to 11 characters: DISK1 and
            // six blanks.
            EXPECT_EQ(after.substr(c.bootfield, 11), "DISK1      ");
        } else {
            EXPECT_EQ(after.substr(0, 512), before.substr(0, 512)); // no BPB: left alone
        }
    }
}

// A second label entry beside the old one would still leave a readable name, so the entries are
// counted too.
TEST(label, relabelling_renames_the_one_label_entry)
{
    std::string dir = scratchdir("label-rename");
    std::string img = fx::mkimage(dir, "d.img", "720K");
    ASSERT_TRUE(fx::label(img, "OLDNAME"));
    ASSERT_TRUE(fx::put(img, "A.TXT", "a"));
    screenshot s = labelfix::run("A=" + img, {"newer", "Enter"}, lcmd);
    EXPECT_TRUE(s.seen("Volume name: OLDNAME"));
    EXPECT_TRUE(s.seen("Volume label changed"));
    EXPECT_EQ(fx::mlabel_show(img), "NEWER");
    EXPECT_EQ(fatlabel(img), "NEWER");
    EXPECT_EQ(labelentries(img), 1);
    EXPECT_EQ(fx::run("fsck.fat -n " + fx::q(img) + " >/dev/null"), 0);
}

TEST(label, reading_gives_eleven_cleaned_characters_or_none)
{
    std::string dir = scratchdir("label-read");
    std::string plain = fx::mkimage(dir, "plain.img", "360K");
    std::string named = fx::mkimage(dir, "named.img", "360K");
    std::string odd = fx::mkimage(dir, "odd.img", "360K");
    ASSERT_TRUE(fx::label(named, "WORK"));
    ASSERT_TRUE(fx::label(odd, "ABCDEFGH"));
    { // bytes 0xFF in the stored label (root at sector 5 of a 360K disk)
        // The label is the first root entry, at byte 2560, so offsets 2 and 5 hit the C and the F
        // of ABCDEFGH. The block closes the stream, which puts the bytes in the file before the
        // program reads it.
        std::fstream f(odd, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(5 * 512 + 2);
        f.put(char(0xFF));
        f.seekp(5 * 512 + 5);
        f.put(char(0xFF));
    }
    struct {
        std::string img, owned, shown;
    } cases[] = {
        {plain, "(none)", "Volume is not labeled"},
        {named, "[WORK       ]", "Volume label is WORK"},
        {odd, "[AB DE GH   ]", "Volume label is AB"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.img);
        screenshot s = labelfix::run("A=" + c.img, {}, [] { return owned(getlabel("A:\\", 0)); });
        EXPECT_EQ(labelfix::result(s), c.owned);
        // With 1 as second argument getlabel shows the label on the screen and returns null. The
        // screen checked below is that of this second run.
        s = labelfix::run("A=" + c.img, {}, [] { return owned(getlabel("A:\\", 1)); });
        EXPECT_EQ(labelfix::result(s), "(none)");
        EXPECT_TRUE(s.seen(c.shown));
    }
    // The 0xFF label can still be renamed.
    screenshot s =
        labelfix::run("A=" + odd, {"FIXED", "Enter"}, [] { return owned(setlabel("A:\\")); });
    EXPECT_EQ(labelfix::result(s), "[FIXED      ]");
    EXPECT_EQ(fx::mlabel_show(odd), "FIXED");
}

TEST(label, read_only_disks_refuse_and_stay_as_they_were)
{
    std::string dir = scratchdir("label-ro");
    std::string bare = fx::mkimage(dir, "bare.img", "360K");
    std::string named = fx::mkimage(dir, "named.img", "360K");
    ASSERT_TRUE(fx::label(named, "KEEP"));
    // Converted after labelling, so this image already has a name and the refusal speaks of
    // changing it. The gz image comes from the unlabelled disk and gets the message for writing.
    std::string imd = fx::convert(named, dir, "named.imd", "imd");
    std::string gz = fx::convert(bare, dir, "bare.img.gz", "gz");
    ASSERT_EQ(chmod(bare.c_str(), 0444), 0);
    struct {
        std::string drives, img, msg;
    } cases[] = {
        {"A=" + bare, bare, "Unable to write volume name"},            // mode bits
        {"A=" + named + ":ro", named, "Unable to change volume name"}, // :ro in the map
        {"A=" + imd, imd, "Unable to change volume name"},             // read through libdsk
        {"A=" + gz, gz, "Unable to write volume name"},                // unpacked in memory
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.drives);
        std::string before = support::readfile(c.img);
        // The script has a key more than the runs that succeed, which need only the name and
        // Enter.
        screenshot s = labelfix::run(c.drives, {"NEW", "Enter", "Space"},
                                     [] { return owned(setlabel("A:\\")); });
        EXPECT_EQ(labelfix::result(s), "(none)");
        EXPECT_TRUE(s.seen(c.msg));
        // The host file is compared as it lies on the disk, so for the gz case these are the
        // compressed bytes.
        EXPECT_EQ(support::readfile(c.img), before);
    }
}

TEST(label, nothing_is_written_without_a_name_or_a_disk)
{
    std::string dir = scratchdir("label-none");
    std::string img = fx::mkimage(dir, "d.img", "360K");
    std::string before = support::readfile(img);
    screenshot s = labelfix::run("A=" + img, {"Enter"}, [] { return owned(setlabel("A:\\")); });
    EXPECT_EQ(labelfix::result(s), "(none)");
    s = labelfix::run("A=" + img, {"Esc"}, [] { return owned(setlabel("A:\\")); });
    EXPECT_EQ(labelfix::result(s), "(none)");
    // Both runs used the same image, so one comparison covers the empty name and the Esc.
    EXPECT_EQ(support::readfile(img), before);
    // A host directory has no label and cannot take one.
    s = labelfix::run("D=" + dir, {"NAME", "Enter", "Space"},
                      [] { return owned(setlabel("D:\\")); });
    EXPECT_EQ(labelfix::result(s), "(none)");
    EXPECT_TRUE(s.seen("Unable to write volume name"));
    // An empty drive: the readiness dialogue, cancelled.
    s = labelfix::run("", {"NAME", "Enter", "N"}, [] { return owned(setlabel("B:\\")); });
    // With an empty map argument, run leaves both A: and B: unmapped; the N answers the dialogue.
    EXPECT_EQ(labelfix::result(s), "(none)");
    EXPECT_TRUE(s.seen("DOS error 8002h reading drive B:"));
}

} // namespace
