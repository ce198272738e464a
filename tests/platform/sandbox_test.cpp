// The decoder process: hostile TeleDisk images that corrupt the disk-image
// library's memory cost the drive bad media and nothing else, and the
// process is seen from outside holding nothing and allowed nothing.
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/dos/dosdisk.h"
#include "platform/sandbox/sandbox.h"
#include "tests/fixtures/images.h"
#include "tests/fixtures/packed.h"
#include "tests/harness/session.h"
#include "tests/platform/drivefix.h"
#include "tests/support/files.h"

namespace
{

// The header check of a TeleDisk file (CRC-16, polynomial A097h).
uint16_t tdcrc(const std::string &b, size_t n)
{
    uint16_t c = 0;
    for (size_t i = 0; i < n; i++) {
        c = uint16_t(c ^ (uint8_t(b[i]) << 8));
        for (int k = 0; k < 8; k++)
            c = uint16_t(c & 0x8000 ? (c << 1) ^ 0xA097 : c << 1);
    }
    return c;
}

// TeleDisk's advanced compression (LZSS with adaptive Huffman codes),
// written with literals only: every byte is coded by the adaptive tree the
// unpacker keeps, so the file is a true advanced-compression image.
class tdpacker
{
    static constexpr int nchar = 314, t = 2 * nchar - 1, r = t - 1;
    static constexpr unsigned maxfreq = 0x8000;
    unsigned freq[t + 1];
    int prnt[t + nchar], son[t];
    std::string out;
    unsigned bits = 0, nbits = 0;

    void start()
    {
        for (int i = 0; i < nchar; i++) {
            freq[i] = 1;
            son[i] = i + t;
            prnt[i + t] = i;
        }
        for (int i = 0, j = nchar; j <= r; i += 2, j++) {
            freq[j] = freq[i] + freq[i + 1];
            son[j] = i;
            prnt[i] = prnt[i + 1] = j;
        }
        freq[t] = 0xFFFF;
        prnt[r] = 0;
    }

    void rebuild()
    {
        int j = 0;
        for (int i = 0; i < t; i++)
            if (son[i] >= t) {
                freq[j] = (freq[i] + 1) / 2;
                son[j] = son[i];
                j++;
            }
        for (int i = 0, k, jj = nchar; jj < t; i += 2, jj++) {
            unsigned f = freq[jj] = freq[i] + freq[i + 1];
            for (k = jj - 1; f < freq[k]; k--)
                ;
            k++;
            memmove(&freq[k + 1], &freq[k], size_t(jj - k) * sizeof freq[0]);
            freq[k] = f;
            memmove(&son[k + 1], &son[k], size_t(jj - k) * sizeof son[0]);
            son[k] = i;
        }
        for (int i = 0; i < t; i++) {
            int k = son[i];
            prnt[k] = i;
            if (k < t) prnt[k + 1] = i;
        }
    }

    void update(int c)
    {
        if (freq[r] == maxfreq) rebuild();
        c = prnt[c + t];
        do {
            unsigned k = ++freq[c];
            int l = c + 1;
            if (k > freq[l]) {
                while (k > freq[++l])
                    ;
                l--;
                freq[c] = freq[l];
                freq[l] = k;
                int i = son[c];
                prnt[i] = l;
                if (i < t) prnt[i + 1] = l;
                int j = son[l];
                son[l] = i;
                prnt[j] = c;
                if (j < t) prnt[j + 1] = c;
                son[c] = j;
                c = l;
            }
        } while ((c = prnt[c]) != 0);
    }

    void put(unsigned bit)
    {
        bits = (bits << 1) | bit;
        if (++nbits == 8) {
            out += char(bits);
            bits = nbits = 0;
        }
    }

    // The path from the root to the leaf of c, then the tree learns c.
    void literal(uint8_t c)
    {
        std::vector<unsigned> path;
        for (int k = prnt[c + t]; k != r; k = prnt[k])
            path.push_back(unsigned(k - son[prnt[k]]));
        for (size_t i = path.size(); i-- > 0;)
            put(path[i]);
        update(c);
    }

  public:
    // The advanced-compression form of a normal TeleDisk file.
    std::string pack(const std::string &td0)
    {
        start();
        std::string head = td0.substr(0, 12);
        head[0] = 't';
        head[1] = 'd';
        uint16_t c = tdcrc(head, 10);
        head[10] = char(c & 0xFF);
        head[11] = char(c >> 8);
        out.clear();
        for (size_t i = 12; i < td0.size(); i++)
            literal(uint8_t(td0[i]));
        while (nbits != 0)
            put(0);
        return head + out;
    }
};

// A good TeleDisk image of a labelled floppy with a few files, and its raw original.
struct goodtd0 {
    std::string raw, td0;
};

goodtd0 makegood(const std::string &dir)
{
    goodtd0 g;
    g.raw = fx::mkimage(dir, "good.img", "360K");
    if (g.raw.empty() || !fx::label(g.raw, "GOOD") ||
        !fx::put(g.raw, "README.TXT", "read me\r\n") || !fx::mkdir(g.raw, "DOCS") ||
        !fx::put(g.raw, "DOCS/A.DOC", std::string(3000, 'a')))
        return {};
    g.td0 = fx::convert(g.raw, dir, "good.td0", "tele");
    return g;
}

// The damaged images, made from the good one. Its layout: a 12-byte header,
// then per track a 4-byte track header and per sector a 6-byte sector
// header (cylinder, head, number, size code, flags, check) and, for most
// sectors, a 3-byte data header (length, encoding) and the data.
struct hostile {
    const char *name;
    const char *fault; // what the library does with it in this process
    std::string bytes;
};

std::vector<hostile> hostiles(const std::string &td0)
{
    std::vector<hostile> out;
    // A first sector of 128 bytes in run-length encoding whose one run
    // repeats a 2-byte pattern 255 times: the library writes 510 bytes
    // into its 130-byte sector buffer.
    std::string overrun = td0.substr(0, 16) + std::string("\0\0\x01\0\0\0", 6) +
                          std::string("\x05\0\x02", 3) + std::string("\x01\xFF\xAA\x55", 4) +
                          td0.substr(16);
    out.push_back({"overrun.td0", "heap-buffer-overflow write in tele_open", overrun});
    // The first sector's size code 24: the size shifted out of an int, a
    // malloc of 0xffffffff80000002 bytes.
    std::string huge = td0;
    huge[19] = 24;
    out.push_back({"huge.td0", "malloc of 0xffffffff80000002", huge});
    // A run of 512-byte patterns read into a 257-byte buffer on the stack.
    out.push_back({"smash.td0", "stack smashing",
                   support::readfile(ZORV_SOURCE_DIR "/tests/fuzz/corpus/dskimg/smash.td0")});
    return out;
}

// The drive's root directory and its file, as the DOS services read them.
std::vector<found> rootof()
{
    return findall("A:\\*.*", fa_dir | fa_hidden | fa_system | fa_label);
}

std::string readlinkat(const std::string &path)
{
    char buf[4096];
    ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
    return n < 0 ? "" : std::string(buf, size_t(n));
}

// The targets of a process's descriptors, as /proc shows them.
std::vector<std::string> fdsof(pid_t pid)
{
    std::vector<std::string> out;
    std::string dir = "/proc/" + std::to_string(pid) + "/fd";
    DIR *d = opendir(dir.c_str());
    if (!d) return out;
    while (dirent *e = readdir(d))
        if (e->d_name[0] != '.') out.push_back(readlinkat(dir + "/" + e->d_name));
    closedir(d);
    return out;
}

using support::statusline;

bool alive(pid_t pid)
{
    return pid > 0 && kill(pid, 0) == 0;
}

} // namespace

TEST(sandbox, hostile_teledisk_images_are_bad_media_and_the_next_image_reads)
{
    std::string dir = scratchdir("sandbox-hostile");
    goodtd0 g = makegood(dir);
    ASSERT_FALSE(g.td0.empty());
    std::string good = support::readfile(g.td0);
    mapdrives("A=" + g.raw);
    std::vector<found> want = rootof();
    ASSERT_EQ(want.size(), 3u); // the label, README.TXT, DOCS
    uint16_t wantfree = dos_getfree(1).bx;
    for (const hostile &h : hostiles(good)) {
        SCOPED_TRACE(std::string(h.name) + ": " + h.fault);
        std::string p = dir + "/" + h.name;
        ASSERT_TRUE(support::writefile(p, h.bytes));
        mapdrives("A=" + p);
        char sec[1024];
        EXPECT_EQ(dos_absread(0, 0, sec), abserr_badmedia);
        int rc = 0;
        EXPECT_TRUE(findall("A:\\*.*", fa_dir, &rc).empty());
        EXPECT_EQ(rc, doserr_notready);
        EXPECT_EQ(support::readfile(p), h.bytes);
        // Whether it faulted or not, that decoder serves no other image.
        EXPECT_EQ(sandbox_pid(), 0);
        // The next image, good, reads whole, sector 0 as the raw original has it.
        mapdrives("A=" + g.td0);
        ASSERT_EQ(dos_absread(0, 0, sec), 0);
        EXPECT_EQ(std::string(sec, 512), support::readfile(g.raw).substr(0, 512));
        std::vector<found> got = rootof();
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_EQ(got[i].name, want[i].name);
            EXPECT_EQ(got[i].size, want[i].size);
        }
        EXPECT_EQ(dos_getfree(1).bx, wantfree);
    }
}

TEST(sandbox, the_decoder_holds_only_its_socket_and_the_lent_image_and_no_rights)
{
    std::string dir = scratchdir("sandbox-seen");
    goodtd0 g = makegood(dir);
    ASSERT_FALSE(g.td0.empty());
    // A terminal open in the program (not closed on exec, like the one the
    // program runs on) when the decoder starts.
    sandbox_end();
    int tty = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(tty, 0);
    ASSERT_EQ(grantpt(tty), 0);
    ASSERT_EQ(unlockpt(tty), 0);
    std::string ptsname_s = ptsname(tty);
    int pts = open(ptsname_s.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(pts, 0);
    int img = open(g.td0.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(img, 0);
    ASSERT_EQ(sandbox_testhold(img), 0);
    pid_t pid = sandbox_pid();
    ASSERT_TRUE(alive(pid));
    EXPECT_EQ(statusline(pid, "NoNewPrivs"), "1");
    EXPECT_EQ(statusline(pid, "Seccomp"), "2");
    std::vector<std::string> fds = fdsof(pid);
    ASSERT_EQ(fds.size(), 2u) << ::testing::PrintToString(fds);
    int sockets = 0, images = 0;
    for (const std::string &t : fds) {
        EXPECT_NE(t, ptsname_s);
        EXPECT_EQ(t.find("/dev/"), std::string::npos) << t;
        sockets += t.rfind("socket:[", 0) == 0;
        images += t == g.td0;
    }
    EXPECT_EQ(sockets, 1);
    EXPECT_EQ(images, 1);
    // The limits it runs under.
    std::string limits = support::readfile("/proc/" + std::to_string(pid) + "/limits");
    for (const char *row : {"Max cpu time              60", "Max file size             67108864",
                            "Max open files            8"})
        EXPECT_NE(limits.find(row), std::string::npos) << row << "\n" << limits;
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(limits.find("Max address space         unlimited"), std::string::npos) << limits;
#endif
    // Between requests it keeps nothing but the socket, and it is the same
    // process for the next image.
    memdisk d;
    ASSERT_EQ(sandbox_decode(img, &d), 0);
    EXPECT_EQ(sandbox_pid(), pid);
    EXPECT_EQ(fdsof(pid).size(), 1u);
    EXPECT_EQ(std::string(d.bytes.begin(), d.bytes.end()), support::readfile(g.raw));
    close(img);
    close(pts);
    close(tty);
}

TEST(sandbox, an_open_by_name_gives_only_the_lent_image_or_ends_the_decoder)
{
    std::string dir = scratchdir("sandbox-open");
    goodtd0 g = makegood(dir);
    ASSERT_FALSE(g.td0.empty());
    std::string secret = dir + "/secret.txt";
    ASSERT_TRUE(support::writefile(secret, std::string(128, 's')));
    int img = open(g.td0.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(img, 0);
    // With an image lent, whatever name it opens is that image.
    std::string got;
    ASSERT_EQ(sandbox_testopen(secret.c_str(), img, &got), 0);
    EXPECT_EQ(got, support::readfile(g.td0).substr(0, 128));
    pid_t first = sandbox_pid();
    EXPECT_TRUE(alive(first));
    // With none, the open is refused by ending the decoder: a crash, bad
    // media, and the next image gets a new decoder.
    got.clear();
    EXPECT_EQ(sandbox_testopen(secret.c_str(), -1, &got), abserr_badmedia);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(sandbox_pid(), 0);
    EXPECT_FALSE(alive(first));
    memdisk d;
    ASSERT_EQ(sandbox_decode(img, &d), 0);
    EXPECT_NE(sandbox_pid(), first);
    EXPECT_EQ(std::string(d.bytes.begin(), d.bytes.end()), support::readfile(g.raw));
    close(img);
}

TEST(sandbox, a_stalled_decoder_is_ended_and_the_next_image_reads)
{
    std::string dir = scratchdir("sandbox-stall");
    goodtd0 g = makegood(dir);
    ASSERT_FALSE(g.td0.empty());
    unsigned was = sandbox_timeoutms;
    sandbox_timeoutms = 300;
    memdisk d;
    int img = open(g.td0.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(img, 0);
    ASSERT_EQ(sandbox_decode(img, &d), 0);
    pid_t first = sandbox_pid();
    EXPECT_EQ(sandbox_testspin(), abserr_badmedia);
    EXPECT_FALSE(alive(first));
    sandbox_timeoutms = was;
    d = memdisk{};
    ASSERT_EQ(sandbox_decode(img, &d), 0);
    EXPECT_NE(sandbox_pid(), first);
    EXPECT_EQ(std::string(d.bytes.begin(), d.bytes.end()), support::readfile(g.raw));
    close(img);
}

TEST(sandbox, an_advanced_compression_teledisk_image_unpacks_in_memory_and_reads)
{
    std::string dir = scratchdir("sandbox-tdlzh");
    goodtd0 g = makegood(dir);
    ASSERT_FALSE(g.td0.empty());
    std::string packed = tdpacker().pack(support::readfile(g.td0));
    std::string p = dir + "/packed.td0";
    ASSERT_TRUE(support::writefile(p, packed));
    int img = open(p.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(img, 0);
    memdisk d;
    ASSERT_EQ(sandbox_decode(img, &d), 0);
    EXPECT_EQ(std::string(d.bytes.begin(), d.bytes.end()), support::readfile(g.raw));
    close(img);
    // Through the drive: the same files as the raw original, the file untouched.
    mapdrives("A=" + g.raw);
    std::vector<found> want = rootof();
    mapdrives("A=" + p);
    std::vector<found> got = rootof();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); i++)
        EXPECT_EQ(got[i].name, want[i].name);
    EXPECT_EQ(support::readfile(p), packed);
    // The library's scratch file was a file in memory: none is left in the
    // folders it would use.
    EXPECT_EQ(fx::output("ls /tmp | grep -c '^libdsk' || true"), "0\n");
}
