// The host's standard output streams: code page 437 converted to UTF-8 byte
// for byte as the screen shows it, whatever runs of plain text surround a
// byte and wherever the stream's buffer is cut, and raw bytes left alone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/sys/cp437.h"
#include "platform/sys/hostio.h"
#include "tests/harness/session.h"

namespace
{

// What the stream should write for one byte, worked out on its own: line
// feed as it is, carriage return dropped, form feed kept when asked, every
// other byte as the UTF-8 of its glyph (0 as a blank).
std::string expected(unsigned char c, int conv)
{
    if (c == '\n') return "\n";
    if (c == '\r') return "";
    if (c == '\f' && (conv & hc_keepff)) return "\f";
    char32_t u = c == 0 ? U' ' : cp437_to_unicode(c);
    std::string r;
    if (u < 0x80) {
        r += static_cast<char>(u);
    } else if (u < 0x800) {
        r += static_cast<char>(0xC0 | (u >> 6));
        r += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        r += static_cast<char>(0xE0 | (u >> 12));
        r += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        r += static_cast<char>(0x80 | (u & 0x3F));
    }
    return r;
}

std::string expected(const std::string &in, int conv)
{
    std::string r;
    for (char c : in)
        r += expected(static_cast<unsigned char>(c), conv);
    return r;
}

// Everything written to host_stdout(conv) while fd 1 is a scratch file, in
// pieces of the sizes given in turn.
std::string through(const std::string &in, int conv, const std::vector<size_t> &pieces)
{
    // A folder of its own per test: ctest runs this file's tests side by
    // side, and a scratch folder is emptied when it is taken.
    std::string path = scratchdir(std::string("hoststream-") +
                                  testing::UnitTest::GetInstance()->current_test_info()->name()) +
                       "/out";
    fflush(stdout);
    int saved = dup(1);
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(fd, 0);
    dup2(fd, 1);
    close(fd);
    FILE *fp = host_stdout(conv);
    for (size_t at = 0, k = 0; at < in.size(); k++) {
        size_t n = std::min(pieces[k % pieces.size()], in.size() - at);
        EXPECT_EQ(fwrite(in.data() + at, 1, n, fp), n);
        at += n;
    }
    EXPECT_EQ(fflush(fp), 0);
    dup2(saved, 1);
    close(saved);
    FILE *back = fopen(path.c_str(), "rb");
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, back)) > 0)
        out.append(buf, n);
    fclose(back);
    return out;
}

// Listing-like lines of plain text with the byte c set at every offset of
// the first 40 columns, one offset per line.
std::string withbyte(unsigned char c)
{
    std::string s;
    for (int at = 0; at < 40; at++) {
        std::string line = "F0020530 EXE   54378   1/10/90  15:54:00  D0000000000 Root";
        line[static_cast<size_t>(at)] = static_cast<char>(c);
        s += line + "\n";
    }
    return s;
}

} // namespace

TEST(hoststream, every_byte_at_every_offset_comes_out_as_its_glyph)
{
    for (int conv : {int(hc_cp437), hc_cp437 | hc_keepff}) {
        std::string in;
        for (int c = 0; c < 256; c++)
            in += withbyte(static_cast<unsigned char>(c));
        // Whole, in odd pieces, and a byte at a time.
        for (std::vector<size_t> pieces :
             {std::vector<size_t>{in.size()}, {1, 7, 16, 61, 4093}, {1}}) {
            SCOPED_TRACE(std::to_string(conv) + " pieces of " + std::to_string(pieces[0]));
            EXPECT_EQ(through(in, conv, pieces), expected(in, conv));
        }
    }
}

TEST(hoststream, long_runs_of_plain_text_and_of_converted_bytes_pass_whole)
{
    // Far past the stream's buffer: plain lines, then a stretch where every
    // byte is converted (up to three bytes each), then plain again.
    std::string plain;
    while (plain.size() < 300000)
        plain += "F" + std::to_string(plain.size()) + " EXE  12345  D0000000000 \\DIR0\\SUB1\n";
    std::string high;
    for (size_t i = 0; i < 200000; i++)
        high += static_cast<char>(0x80 + i % 128);
    std::string in = plain + high + "\x1b[2J" + plain;
    for (std::vector<size_t> pieces : {std::vector<size_t>{in.size()}, {65536}, {100, 70000}})
        EXPECT_EQ(through(in, hc_cp437, pieces), expected(in, hc_cp437));
}

TEST(hoststream, the_byte_stream_is_left_alone)
{
    std::string in;
    for (int round = 0; round < 3; round++)
        for (int c = 0; c < 256; c++)
            in += static_cast<char>(c);
    EXPECT_EQ(through(in, hc_bytes, {5, 300}), in);
}
