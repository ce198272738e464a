// zorv sums: the sums of every file read again through the drive equal
// Python's zlib.crc32 and hashlib.sha1 of the file as mcopy extracts it, on
// FAT12 and FAT16 images, a fragmented file, a zero-byte file, a file in a
// subdirectory, a host folder, and converted copies of one disk.
#include <gtest/gtest.h>

#include "tests/cli/sumfix.h"
#include "tests/fixtures/packed.h"

namespace
{

// Bytes that differ from file to file and from place to place.
std::string bytes(size_t n, unsigned seed)
{
    return sumfix::bytes(n, seed, 1);
}

// A disk with a plain file, a zero-byte file, a file in a subdirectory and a
// file whose clusters are in two runs (written into the gap a deleted file
// left, and on past the file after it).
std::string filldisk(const std::string &dir, const std::string &name, const std::string &kind,
                     const std::string &label)
{
    std::string img = fx::mkimage(dir, name, kind);
    EXPECT_FALSE(img.empty());
    fx::label(img, label);
    fx::put(img, "PLAIN.TXT", bytes(7000, 1));
    fx::put(img, "EMPTY.DAT", "");
    fx::mkdir(img, "SUB");
    fx::put(img, "SUB/INNER.BIN", bytes(3333, 2));
    fx::put(img, "GAP.TMP", bytes(4096, 3));
    fx::put(img, "AFTER.BIN", bytes(2048, 4));
    support::sh("MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null mdel -i " + support::q(img) + " ::GAP.TMP");
    fx::put(img, "FRAG.BIN", bytes(30000, 5));
    // mshowfat shows a chain in two runs as two <from-to> groups.
    std::string chain = fx::output("MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null mshowfat -i " +
                                   support::q(img) + " ::FRAG.BIN");
    EXPECT_GE(std::count(chain.begin(), chain.end(), '<'), 2) << chain;
    return img;
}

const std::vector<std::string> diskfiles = {"PLAIN.TXT", "EMPTY.DAT", "SUB/INNER.BIN", "AFTER.BIN",
                                            "FRAG.BIN"};

std::string keyof(const std::string &disk, const std::string &path)
{
    std::string k = disk + ":\\" + path;
    for (char &c : k)
        if (c == '/') c = '\\';
    size_t sub = k.find("\\SUB\\");
    (void)sub;
    return k;
}

} // namespace

TEST(sums, every_file_of_fat12_and_fat16_images_as_python_hashes_it)
{
    std::string dir = scratchdir("sums-fat");
    std::string a = filldisk(dir, "a.img", "1.44M", "FLOPPY");
    std::string b = filldisk(dir, "b.img", "fat16", "HARDDISK");
    sumfix::catalogue(dir + "/T.DIR", "A=" + a + "," + b, 2);
    clifix::zrun r = sumfix::zorv(dir, "sums -d T.DIR " + support::q(a) + " " + support::q(b));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("FLOPPY: 5 files summed"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("HARDDISK: 5 files summed"), std::string::npos) << r.out;
    auto got = sumfix::findsums(dir, "-d T.DIR");
    for (auto [img, disk] : {std::pair{a, "FLOPPY"}, std::pair{b, "HARDDISK"}})
        for (const std::string &f : diskfiles) {
            SCOPED_TRACE(std::string(disk) + " " + f);
            std::string want = sumfix::mcopysums(img, f, dir);
            std::string k = keyof(disk, f);
            ASSERT_TRUE(got.count(k)) << k;
            EXPECT_EQ(got[k], want);
        }
    // The zero-byte file's sums are those of no bytes at all.
    EXPECT_EQ(got["FLOPPY:\\EMPTY.DAT"], "00000000 da39a3ee5e6b4b0d3255bfef95601890afd80709");
    // A raw image reads as it is stored: both sums are the file's.
    auto vols = sumfix::volumes(dir, "-d T.DIR");
    for (auto [img, disk] : {std::pair{a, "FLOPPY"}, std::pair{b, "HARDDISK"}}) {
        SCOPED_TRACE(disk);
        EXPECT_EQ(sumfix::imagetext(vols[disk]["image"]), sumfix::pyimage(img));
        EXPECT_EQ(sumfix::imagetext(vols[disk]["sectors"]), sumfix::pyimage(img));
        EXPECT_EQ(vols[disk]["image"]["file"], img);
    }
    // The checksum file sits beside the database under its own extension.
    EXPECT_TRUE(support::fileexists(dir + "/T.SUM"));
}

TEST(sums, a_host_folder_by_the_name_it_was_catalogued_under)
{
    std::string dir = scratchdir("sums-host");
    std::string folder = dir + "/disk";
    support::sh("mkdir -p " + support::q(folder + "/Docs"));
    support::writefile(folder + "/readme.txt", bytes(1234, 7));
    support::writefile(folder + "/Docs/LETTER.DOC", bytes(99999, 8));
    support::writefile(folder + "/none.dat", "");
    sumfix::catalogue(dir + "/T.DIR", "D=" + folder + ":label=HOSTDISK", 1, 0, 'D');
    // The folder has no label of its own: a source without one is named.
    clifix::zrun nolabel = sumfix::zorv(dir, "sums -d T.DIR " + support::q(folder));
    EXPECT_EQ(nolabel.status, 1);
    EXPECT_NE(nolabel.err.find("no label"), std::string::npos) << nolabel.err;
    clifix::zrun r = sumfix::zorv(dir, "sums -d T.DIR --disk hostdisk " + support::q(folder));
    ASSERT_EQ(r.status, 0) << r.err;
    auto got = sumfix::findsums(dir, "-d T.DIR");
    EXPECT_EQ(got["HOSTDISK:\\README.TXT"], sumfix::pysums(folder + "/readme.txt"));
    EXPECT_EQ(got["HOSTDISK:\\DOCS\\LETTER.DOC"], sumfix::pysums(folder + "/Docs/LETTER.DOC"));
    EXPECT_EQ(got["HOSTDISK:\\NONE.DAT"], sumfix::pysums(folder + "/none.dat"));
    // A folder has no image.
    auto vols = sumfix::volumes(dir, "-d T.DIR");
    EXPECT_TRUE(vols["HOSTDISK"]["image"].is_null());
    EXPECT_TRUE(vols["HOSTDISK"]["sectors"].is_null());
}

TEST(sums, converted_copies_read_the_same_but_are_stored_differently)
{
    std::string dir = scratchdir("sums-packed");
    std::string raw = filldisk(dir, "raw.img", "1.44M", "SAMEDISK");
    std::string imd = fx::convert(raw, dir, "copy.imd", "imd");
    std::string gz = fx::convert(raw, dir, "copy.img.gz", "gz");
    ASSERT_FALSE(imd.empty());
    ASSERT_FALSE(gz.empty());
    sumfix::catalogue(dir + "/T.DIR", "A=" + raw, 1);
    std::map<std::string, std::string> files[3];
    std::string stored[3], sectors[3];
    const std::string src[3] = {raw, imd, gz};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(src[i]);
        clifix::zrun r = sumfix::zorv(dir, "sums -d T.DIR " + support::q(src[i]));
        ASSERT_EQ(r.status, 0) << r.err;
        files[i] = sumfix::findsums(dir, "-d T.DIR");
        auto vols = sumfix::volumes(dir, "-d T.DIR");
        stored[i] = sumfix::imagetext(vols["SAMEDISK"]["image"]);
        sectors[i] = sumfix::imagetext(vols["SAMEDISK"]["sectors"]);
        EXPECT_EQ(stored[i], sumfix::pyimage(src[i]));
        // What the disk reads as is the raw image, whatever it is stored as.
        EXPECT_EQ(sectors[i], sumfix::pyimage(raw));
        for (const std::string &f : diskfiles)
            EXPECT_EQ(files[i][keyof("SAMEDISK", f)], sumfix::mcopysums(raw, f, dir)) << f;
    }
    EXPECT_NE(stored[0], stored[1]);
    EXPECT_NE(stored[0], stored[2]);
    EXPECT_NE(stored[1], stored[2]);
    EXPECT_EQ(files[0], files[1]);
    EXPECT_EQ(files[0], files[2]);
}

TEST(sums, a_file_that_cannot_be_read_is_named_and_the_rest_are_summed)
{
    std::string dir = scratchdir("sums-broken");
    std::string img = filldisk(dir, "a.img", "1.44M", "BROKEN");
    sumfix::catalogue(dir + "/T.DIR", "A=" + img, 1);
    // INNER.BIN's first cluster now points past the end of the disk.
    std::string chain = fx::output("MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null mshowfat -i " +
                                   support::q(img) + " ::SUB/INNER.BIN");
    unsigned first = unsigned(std::stoul(chain.substr(chain.find('<') + 1)));
    support::sh(
        "python3 -c 'import sys; f=open(sys.argv[1],\"r+b\"); c=int(sys.argv[2]); "
        "o=512+c*3//2; f.seek(o); b=bytearray(f.read(2)); v=0xFF0; "
        "b[0],b[1]=((b[0]&0x0F)|((v&0xF)<<4), v>>4) if c&1 else (v&0xFF,(b[1]&0xF0)|(v>>8)); "
        "f.seek(o); f.write(b)' " +
        support::q(img) + " " + std::to_string(first));
    clifix::zrun r = sumfix::zorv(dir, "sums -d T.DIR " + support::q(img));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("A:\\SUB\\INNER.BIN"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("BROKEN: 4 files summed"), std::string::npos) << r.out;
    auto got = sumfix::findsums(dir, "-d T.DIR");
    EXPECT_EQ(got["BROKEN:\\SUB\\INNER.BIN"], "");
    EXPECT_EQ(got["BROKEN:\\FRAG.BIN"], sumfix::mcopysums(img, "FRAG.BIN", dir));
}

TEST(sums, zip_members_get_the_crc_their_archive_stores)
{
    std::string dir = scratchdir("sums-zip");
    std::string img = fx::mkimage(dir, "z.img", "1.44M");
    fx::label(img, "ZIPPED");
    support::writefile(dir + "/ONE.TXT", bytes(2000, 11));
    support::writefile(dir + "/TWO.DAT", bytes(30000, 12));
    ASSERT_TRUE(fx::archive(dir + "/PACK.ZIP", "zip", {dir + "/ONE.TXT", dir + "/TWO.DAT"}));
    support::sh("MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null mcopy -i " + support::q(img) + " " +
                support::q(dir + "/PACK.ZIP") + " ::PACK.ZIP");
    sumfix::catalogue(dir + "/T.DIR", "A=" + img, 1, 1);
    clifix::zrun r = sumfix::zorv(dir, "sums -d T.DIR z.img");
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<std::string, std::string> crc = sumfix::membersums(dir);
    // Only the CRC-32 the archive holds: no SHA-1 is made without unpacking.
    EXPECT_EQ(crc["ONE.TXT"], sumfix::pysums(dir + "/ONE.TXT").substr(0, 8));
    EXPECT_EQ(crc["TWO.DAT"], sumfix::pysums(dir + "/TWO.DAT").substr(0, 8));
    EXPECT_EQ(crc.size(), 2u);
    auto got = sumfix::findsums(dir, "-d T.DIR");
    EXPECT_EQ(got["ZIPPED:\\PACK.ZIP"], sumfix::pysums(dir + "/PACK.ZIP"));
    // find --sum finds a member by its stored CRC-32.
    clifix::zrun f = sumfix::zorv(dir, "find -d T.DIR --sum " + crc["TWO.DAT"]);
    EXPECT_EQ(f.status, 0);
    EXPECT_NE(f.out.find("TWO"), std::string::npos) << f.out;
}

TEST(sums, the_crypto_library_is_loaded_by_the_first_sum_only)
{
    std::string dir = scratchdir("sums-libload");
    std::string folder = dir + "/disk";
    support::sh("mkdir -p " + support::q(folder));
    support::writefile(folder + "/readme.txt", bytes(4321, 9));
    sumfix::catalogue(dir + "/T.DIR", "D=" + folder + ":label=HOSTDISK", 1, 0, 'D');
    // The dynamic loader names every library it loads, and when.
    auto traced = [&dir](const std::string &args) {
        clifix::zrun z;
        std::string err = dir + "/zorv.err";
        z.out = support::output(
            "cd " + support::q(dir) + " && env -u ZORVDIR -u ZORVCNF -u ZORVHEAP LD_DEBUG=files " +
                support::q(ZORV_CLI) + " " + args + " </dev/null 2>" + support::q(err),
            &z.status);
        z.err = support::readfile(err);
        return z;
    };
    clifix::zrun find = traced("find -d T.DIR");
    clifix::zrun r = traced("sums -d T.DIR --disk hostdisk " + support::q(folder));
    EXPECT_EQ(find.status, 0) << find.err;
    EXPECT_NE(find.err.find("file=libc.so"), std::string::npos) << find.err;
    EXPECT_EQ(find.err.find("libcrypto"), std::string::npos) << find.err;
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("libcrypto"), std::string::npos) << r.err;
    auto got = sumfix::findsums(dir, "-d T.DIR");
    EXPECT_EQ(got["HOSTDISK:\\README.TXT"], sumfix::pysums(folder + "/readme.txt"));
}

// Without libcrypto a sum would hold its CRC-32 alone: the commands that
// make sums say so and make none, and write nothing.
TEST(sums, without_the_crypto_library_no_sums_are_made)
{
    std::string dir = scratchdir("sums-nolib");
    std::string folder = dir + "/disk";
    support::sh("mkdir -p " + support::q(folder) + " " + support::q(dir + "/lib"));
    support::writefile(folder + "/readme.txt", bytes(1234, 7));
    // A library of that name that cannot be loaded, found before the system's.
    support::writefile(dir + "/lib/libcrypto.so.3", "");
    sumfix::catalogue(dir + "/T.DIR", "D=" + folder + ":label=HOSTDISK", 1, 0, 'D');
    std::string before = support::readfile(dir + "/T.DIR");
    const std::vector<std::string> commands = {
        "sums -d T.DIR --disk hostdisk " + support::q(folder),
        "verify -d T.DIR --disk hostdisk " + support::q(folder),
        "add -q --sums -d NEW.DIR " + support::q(folder),
    };
    for (const std::string &args : commands) {
        clifix::zrun r;
        std::string err = dir + "/zorv.err";
        r.out = support::output("cd " + support::q(dir) +
                                    " && env -u ZORVDIR -u ZORVCNF -u ZORVHEAP LD_LIBRARY_PATH=" +
                                    support::q(dir + "/lib") + " " + support::q(ZORV_CLI) + " " +
                                    args + " </dev/null 2>" + support::q(err),
                                &r.status);
        r.err = support::readfile(err);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("libcrypto.so.3 cannot be loaded: no sums made"), std::string::npos)
            << args << ": " << r.err;
        EXPECT_EQ(r.out, "") << args;
    }
    EXPECT_EQ(support::readfile(dir + "/T.DIR"), before);
    EXPECT_EQ(support::output("cd " + support::q(dir) + " && ls"), "T.DIR\ndisk\nlib\nzorv.err\n");
    // With the system's library the same disk is summed.
    ASSERT_EQ(sumfix::zorv(dir, "sums -d T.DIR --disk hostdisk " + support::q(folder)).status, 0);
    auto got = sumfix::findsums(dir, "-d T.DIR");
    EXPECT_EQ(got["HOSTDISK:\\README.TXT"], sumfix::pysums(folder + "/readme.txt"));
}
