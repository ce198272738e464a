// Test helper for the add-disks tests: the fixture that makes images in a
// folder of the test's own, stored .ARC archives made byte by byte, and
// mtools' figures of an image.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "index/diskadd.h"
#include "platform/sys/heap.h"
#include "tests/fixtures/images.h"
#include "tests/index/addrun.h"
#include "catalog/catalog.h"

// Supplies what an add-disks test needs around diskadd: input to read and figures to check the
// result against. A test on the fixture makes disk images in its scratch folder with image(), can
// place bytes from makearc() on them, and can pass adddisks() as the body of runadd(). The
// catalogue then comes back as a snapshot, which findrec() searches, while totalbytes() works out
// a disk's capacity without the program's own code.
inline void adddisks()
{
    diskadd(0, 0);
}

// Total bytes as mtools' figures give them: the data area's clusters.
inline uint32_t totalbytes(const std::string &img)
{
    std::istringstream in(
        fx::output("MTOOLS_SKIP_CHECK=1 MTOOLSRC=/dev/null minfo -i " + fx::q(img) + " ::"));
    long sector = 0, cluster = 0, reserved = 0, fats = 0, slots = 0, small = 0, big = 0, fatlen = 0;
    std::string line;
    // The key must start the line, and stol stops at the first character after the digits, so a
    // unit behind the number does no harm.
    auto field = [&](const char *key, long &v) {
        if (line.rfind(key, 0) == 0) v = std::stol(line.substr(strlen(key)));
    };
    while (std::getline(in, line)) {
        field("sector size: ", sector);
        field("cluster size: ", cluster);
        field("reserved (boot) sectors: ", reserved);
        field("fats: ", fats);
        field("max available root directory slots: ", slots);
        field("small size: ", small);
        field("big size: ", big);
        field("sectors per fat: ", fatlen);
    }
    // A sector count too large for the 16-bit field leaves it 0, and the 32-bit one then holds the
    // count.
    long sectors = small ? small : big;
    // The root directory is rounded up to whole sectors. A 360K disk with 112 slots: 3584 bytes
    // are 7 sectors, so 720 - 1 - 2 * 2 - 7 = 708 data sectors, or 354 clusters of 1024 bytes:
    // 362496.
    long data = sectors - reserved - fats * fatlen - (slots * 32 + sector - 1) / sector;
    return static_cast<uint32_t>(data / cluster * cluster * sector);
}

inline std::string pad(const std::string &s)
{
    return (s + "           ").substr(0, 11);
}

// The first match wins. The result points into s.files, so the snapshot must outlive it.
inline const catbuild::snapshot::file *findrec(const catbuild::snapshot &s, const std::string &name,
                                               const std::string &ext, bool member = false)
{
    for (auto &f : s.files)
        if (f.name == name && f.ext == ext && ((f.disk & arcmember) != 0) == member) return &f;
    return nullptr;
}

// A stored .ARC archive of the given members (name, bytes, date, time).
struct arcmem {
    std::string name, bytes;
    uint16_t date, time;
};
inline std::string makearc(const std::vector<arcmem> &members)
{
    auto le = [](uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; i++)
            s += static_cast<char>(v >> (8 * i));
        return s;
    };
    std::string a;
    for (auto &m : members) {
        std::string name = m.name;
        // At most 12 characters leave room for the NUL that ends the name; longer names are cut at
        // 13.
        name.resize(13, '\0');
        uint32_t size = static_cast<uint32_t>(m.bytes.size());
        // Stored data has equal compressed and original sizes. The CRC stays 0, so these archives
        // suit a reader of headers, not one that verifies data.
        a += std::string("\x1A\x02", 2) + name + le(size, 4) + le(m.date, 2) + le(m.time, 2) +
             le(0, 2) + le(size, 4) + m.bytes;
    }
    // The explicit length keeps the zero type byte, at which a plain C string would end.
    return a + std::string("\x1A\x00", 2);
}

class diskadd_t : public ::testing::Test
{
  protected:
    std::string dir;
    void SetUp() override { dir = scratchdir("diskadd-" + testname()); }
    void TearDown() override
    {
        // A body run through runadd() builds its catalogue in the child, so this process may have
        // none to release.
        if (cat.filetab) catrelease();
    }
    std::string image(const std::string &name, const std::string &label,
                      const std::string &kind = "360K")
    {
        std::string img = fx::mkimage(dir, name, kind);
        EXPECT_FALSE(img.empty());
        if (!label.empty()) {
            EXPECT_TRUE(fx::label(img, label));
        }
        return img;
    }
};
