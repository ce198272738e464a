// Scans over mapped file bytes: the bytes asked for, at any offset; nothing
// mapped past the end of the file; and a file cut short while it is scanned
// is a failed call, not a bus error, with the program's own handler back.
#include "platform/mapview.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/harness/session.h"

namespace
{

struct seen {
    std::vector<uint8_t> bytes;
    int fd = -1; // cut the file to nothing before the last byte is read
};

void copyout(const uint8_t *p, size_t len, void *ctx)
{
    auto *s = static_cast<seen *>(ctx);
    if (s->fd >= 0) {
        ASSERT_EQ(ftruncate(s->fd, 0), 0);
        volatile uint8_t last = p[len - 1]; // a bus error here
        s->bytes.push_back(uint8_t(last));
    }
    s->bytes.assign(p, p + len);
}

// A file of n bytes, byte i holding i * 7 + i / 251 (no period a page shares).
int makefile(const std::string &path, size_t n)
{
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; i++)
        b[i] = static_cast<uint8_t>(i * 7 + i / 251);
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0 && write(fd, b.data(), n) != ssize_t(n)) {
        close(fd);
        return -1;
    }
    return fd;
}

void onbus(int) {}

TEST(mapview, hands_over_the_bytes_asked_for)
{
    std::string path = scratchdir("mapview") + "/bytes.bin";
    int fd = makefile(path, 3 * 4096 + 100);
    ASSERT_GE(fd, 0);
    struct {
        uint64_t off;
        size_t len;
        bool ok;
    } cases[] = {
        {0, 4096, true},                     // a page
        {4095, 2, true},                     // across a page boundary
        {5000, 3 * 4096 + 100 - 5000, true}, // up to the last byte
        {12000, 1000, false},                // past the end
        {1u << 20, 1, false},                // wholly past the end
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.off);
        seen s;
        EXPECT_EQ(mapview(fd, c.off, c.len, copyout, &s), c.ok);
        if (!c.ok) {
            EXPECT_TRUE(s.bytes.empty()); // never scanned
            continue;
        }
        ASSERT_EQ(s.bytes.size(), c.len);
        std::vector<uint8_t> want(c.len);
        ASSERT_EQ(pread(fd, want.data(), c.len, off_t(c.off)), ssize_t(c.len));
        EXPECT_EQ(s.bytes, want);
    }
    close(fd);
}

TEST(mapview, a_file_cut_short_while_scanned_fails_the_call)
{
    std::string path = scratchdir("mapview-cut") + "/cut.bin";
    int fd = makefile(path, 64 * 1024);
    ASSERT_GE(fd, 0);
    struct sigaction mine {
    }, before{}, after{};
    mine.sa_handler = onbus;
    sigemptyset(&mine.sa_mask);
    sigaction(SIGBUS, &mine, &before);
    seen s;
    s.fd = fd;
    EXPECT_FALSE(mapview(fd, 0, 64 * 1024, copyout, &s));
    EXPECT_TRUE(s.bytes.empty()); // the scan stopped at the byte it could not read
    sigaction(SIGBUS, &before, &after);
    EXPECT_EQ(after.sa_handler, onbus);
    close(fd);
}

} // namespace
